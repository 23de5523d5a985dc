#include "download/pagestep.h"

#include "download/inettransfer.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "shell/sites.h"

#include <QCoreApplication>

namespace pagestep {

QString GetVideoEndpoint()
{
    return sites::videoSite() + QStringLiteral("get_video");
}

PageValues ReadPage(const QString &page)
{
    PageValues values;
    values.title = DecodeCharacterReferences(FindVideoName(page));
    if (values.title.isEmpty()) {
        values.reason = QCoreApplication::translate("Download", "The page holds no video title.");
        values.message = QCoreApplication::translate("Download", "Failed extracting video title from video at URL: %1");
        return values;
    }
    const QString query = GetVideoId(page);
    if (query.isEmpty()) {
        values.reason = QCoreApplication::translate("Download", "The page holds no video id.");
        values.message = QCoreApplication::translate("Download", "Unable to get VideoId from video at URL \r\n%1");
        return values;
    }
    values.link = GetVideoEndpoint() + QLatin1Char('?') + query;
    return values;
}

bool GetVideoFile(MainModel &model, Dialogs &dialogs, InetTransfer &fetcher, const QString &address,
                  const std::function<QString()> &takeOver)
{
    // A page without the 2008 values: another back end may take it.
    QString extra;
    auto handedOn = [&] {
        if (!takeOver)
            return false;
        const QString line = takeOver();
        if (line.isEmpty())
            return true;
        extra = QStringLiteral("\r\n") + line;
        return false;
    };
    // A page without a value the page step needs: handed on, or refused
    // with its message.
    auto refuse = [&](const QString &reason, const QString &message) {
        if (handedOn())
            return false;
        model.failDownloadEntry(model.downloadAddress, extra.isEmpty() ? reason : reason + QLatin1Char(' ') + extra.trimmed());
        dialogs.inform(message.arg(address + extra), MainModel::Title);
        return false;
    };
    try {
        model.setText(PanelField::DownloadTitleText, MainModel::GettingVideoName);
        JobList &list = model.downloadList;
        for (int i = 0; i < list.rowCount(); ++i) {
            list.setSelected(i);
            if (list.cell(i, 0) == model.downloadAddress) {
                list.setCell(i, 1, MainModel::GettingVideoName);
                list.setCell(i, 2, QStringLiteral("Getting The Link"));
            }
        }
        const PageValues values = ReadPage(fetcher.OpenURLText(address));
        model.videoTitle = values.title;
        if (!values.reason.isEmpty())
            return refuse(values.reason, values.message);
        model.videoLink = values.link;
        return true;
    } catch (const std::exception &error) {
        if (fetcher.abandoned())
            return false; // the program is ending
        if (fetcher.interrupted()) {
            model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
            return false; // the user stopped the run
        }
        const auto *transferError = dynamic_cast<const TransferError *>(&error);
        // A page the server refuses to us may be one that wants a login:
        // the other back end, with the user's cookies, may read it.
        if (transferError && (transferError->status() == 401 || transferError->status() == 403) && handedOn())
            return false;
        const QString description = transferError ? transferError->description() : QString::fromUtf8(error.what());
        model.failDownloadEntry(model.downloadAddress, description);
        dialogs.inform(QCoreApplication::translate("Download", "Error: \r\n%1 Try Again..!").arg(description), MainModel::Title);
    }
    model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
    return false;
}

} // namespace pagestep
