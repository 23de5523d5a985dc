#include "app/terminal.h"

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "convert/ownformats.h"
#include "platform/platform.h"
#include "convert/presets.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace terminal {

namespace {

// A progress line is open on the terminal (ends without a line break).
bool g_lineOpen = false;

void closeLine()
{
    if (g_lineOpen)
        std::fputs("\r\033[K", stderr);
    g_lineOpen = false;
}

void say(const QString &text)
{
    closeLine();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Messages are written to standard error; questions are answered No and
// file dialogs cancelled, so nothing ever waits.
class TerminalDialogs : public Dialogs
{
public:
    DialogAnswer message(const QString &text, const QString &, DialogButtons buttons, DialogIcon) override
    {
        say(text);
        return buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Ok;
    }
    std::optional<QString> prompt(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &) override { return {}; }
    QString browseFolder(const QString &) override { return {}; }
};

// Nothing is opened from the terminal.
class NoLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &) override { return false; }
    void beep() override {}
};

} // namespace

bool wanted(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--list-formats" || argument == "--convert" || argument.startsWith("--convert="))
            return true;
    }
    return false;
}

QString matchFormat(const QString &wanted, const QStringList &names, QStringList *candidates)
{
    if (names.contains(wanted))
        return wanted;
    QStringList holding;
    for (const QString &name : names)
        if (!wanted.isEmpty() && name.contains(wanted, Qt::CaseInsensitive))
            holding << name;
    if (holding.size() == 1)
        return holding.first();
    if (candidates)
        *candidates = holding.isEmpty() ? names : holding;
    return {};
}

int run(QCoreApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption list(QStringLiteral("list-formats"));
    // The texts of --help are the window's (main.cpp); here only the names count.
    const QCommandLineOption convert(QStringLiteral("convert"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption folder(QStringLiteral("output-folder"), QString(), QStringLiteral("DIR"));
    parser.addOptions({list, convert, folder});
    parser.addPositionalArgument(QStringLiteral("files"), QString(), QStringLiteral("[FILE...]"));
    if (!parser.parse(app.arguments())) {
        say(parser.errorText());
        return 2;
    }
    // The user's own formats join the list; a damaged store is left as it is.
    QString ownProblem;
    ownformats::install(ownformats::load(&ownProblem, false));
    if (!ownProblem.isEmpty())
        say(ownProblem);
    const QStringList names = presets::chooserOrder();
    if (parser.isSet(list)) {
        for (const QString &name : names)
            std::printf("%s\n", name.toLocal8Bit().constData());
        return 0;
    }

    QStringList candidates;
    const QString format = matchFormat(parser.value(convert), names, &candidates);
    if (format.isEmpty()) {
        say(QCoreApplication::translate("main", "vornik: no single output format is named \"%1\"; it could be one of:")
                .arg(parser.value(convert)));
        for (const QString &name : candidates)
            say(QStringLiteral("  ") + name);
        return 2;
    }
    const QString outputFolder = QDir(parser.isSet(folder) ? parser.value(folder) : QDir::currentPath()).absolutePath();
    if (!QFileInfo(outputFolder).isDir()) {
        say(QCoreApplication::translate("main", "vornik: the output folder %1 does not exist.").arg(QDir::toNativeSeparators(outputFolder)));
        return 2;
    }
    if (parser.positionalArguments().isEmpty()) {
        say(QCoreApplication::translate("main", "vornik: --convert needs at least one file."));
        return 2;
    }

    // The window's model and queue, without the window.
    MainModel model;
    TerminalDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    ConversionQueue queue(model, dialogs, job, launcher);
    queue.waitSeconds = [](int) {};
    model.setText(PanelField::StatusText, QStringLiteral("Ready"));
    model.setConvertProgressMax(40);
    queue.pickOutputFormat(format);
    model.setConvertOutputFolder(Needed::AsFolder(QDir::toNativeSeparators(outputFolder)));
    model.setOption(1, false, true); // failures still get their one message
    model.setOption(2, false, true); // no folder is opened

    int failed = 0;
    for (const QString &argument : parser.positionalArguments()) {
        const QFileInfo file(argument);
        if (!file.isFile()) {
            say(QCoreApplication::translate("main", "%1: not a file that can be converted.").arg(argument));
            ++failed;
            continue;
        }
        listops::AddFile(model, QDir::toNativeSeparators(file.absoluteFilePath()));
    }
    JobList &rows = model.conversionList;
    if (rows.rowCount() == 0)
        return failed > 0 ? 1 : 2;
    // On a terminal one line per file that shows how far it is; one line
    // for each finished file in any case.
    const bool onTerminal = platform::isTerminal(stderr);
    QObject::connect(&rows, &JobList::rowRewritten, &app, [&rows](int row) {
        if (rows.mark(row) == RowMark::Done) {
            say(QCoreApplication::translate("main", "converted: %1").arg(rows.cell(row, 1)));
        }
    });
    if (onTerminal)
        QObject::connect(&model, &MainModel::panelChanged, &app, [&model](PanelField field) {
            if (field != PanelField::ConvertFiguresText)
                return;
            const QString figures = model.text(field);
            if (figures.isEmpty())
                return;
            const QString line = QStringLiteral("%1: %2").arg(QFileInfo(model.currentLink).fileName(), figures);
            std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
            std::fflush(stderr);
            g_lineOpen = true;
        });
    queue.pressStartStop();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!queue.isRunning())
            loop.quit();
    });
    watch.start(50);
    loop.exec();
    closeLine();
    // What failed was said in the run's message; the rows that stay failed.
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.mark(i) == RowMark::Failed)
            ++failed;
    return failed > 0 ? 1 : 0;
}

} // namespace terminal
