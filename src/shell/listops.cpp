#include "shell/listops.h"

#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace listops {

void Add(MainModel &model)
{
    model.conversionList.removeWhereKey(model.pendingTitle);
    model.conversionList.append(
        {model.pendingTitle, model.pendingLink, model.pendingSourceFormat, model.pendingOutputFormat});
}

void AddFiles(MainModel &model, Dialogs &dialogs)
{
    // Several files may be chosen at once; each is added by the same rules.
    for (const QString &path : dialogs.openFiles(QStringLiteral("Open File"), OpenFileFilter))
        if (!path.isEmpty())
            AddFile(model, path);
}

void AddFile(MainModel &model, const QString &path)
{
    model.pendingLink = path;
    model.pendingTitle = QFileInfo(path).fileName();
    model.pendingSourceFormat = Needed::ExtensionOf(path);
    Add(model);
}

void AddUrl(MainModel &model, Dialogs &dialogs)
{
    const auto answer = dialogs.prompt(QStringLiteral("Please type the Youtube URL"), QStringLiteral("Youtube URL"), {});
    if (!answer || answer->isEmpty())
        return;
    if (!answer->contains(QLatin1Char('\n'))) {
        AppendDownloadRow(model, *answer);
        return;
    }
    PasteAddresses(model, *answer);
}

void PasteAddresses(MainModel &model, const QString &text)
{
    // One address a line; blank lines and the blanks around an address go.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString address = line.trimmed();
        if (!address.isEmpty())
            AppendDownloadRow(model, address);
    }
}

void AppendDownloadRow(MainModel &model, const QString &address)
{
    model.downloadList.removeWhereKey(address);
    model.downloadList.append({address, QString(), QString()});
}

void AddCommand(MainModel &model, Dialogs &dialogs)
{
    if (model.mode() == Mode::Conversion)
        AddFiles(model, dialogs);
    else
        AddUrl(model, dialogs);
}

void DeleteOne(MainModel &model, Dialogs &dialogs)
{
    JobList &list = model.currentList();
    const int row = list.selected();
    if (row < 0) {
        dialogs.inform(QStringLiteral("Please select a video from the list!"), MainModel::Title);
        return;
    }
    const QString question = QStringLiteral("Are you sure you want to delete the current item (") + list.cell(row, 0)
        + QStringLiteral(")?");
    if (dialogs.ask(question, QStringLiteral("Delete File?")))
        list.removeAt(row);
}

void DeleteAll(MainModel &model, Dialogs &dialogs)
{
    JobList &list = model.currentList();
    if (dialogs.ask(QStringLiteral("Are you sure you want to delete all the files?"), QStringLiteral("Delete All Files?")))
        list.clear();
}

void SelectConversionRow(MainModel &model, int index)
{
    JobList &list = model.conversionList;
    list.setSelected(index);
    const int row = list.selected();
    if (row >= 0)
        model.setText(PanelField::ConvertTitleText, list.cell(row, 0));
    // A row that failed shows why.
    model.setText(PanelField::ConvertNoteText, list.mark(row) == RowMark::Failed ? list.note(row) : QString());
    model.setText(PanelField::ConvertCountText, QString::number(list.rowCount()));
    if (row >= 0)
        model.setText(PanelField::ConvertPositionText, QString::number(row + 1));
}

QString FailureSummary(int failed, int total, const QString &what, const QString &folder)
{
    QString text = QStringLiteral("%1 of %2 %3.").arg(failed).arg(total).arg(what);
    if (failed < total)
        text += QStringLiteral(" The others were saved to ") + folder;
    return text;
}

} // namespace listops
