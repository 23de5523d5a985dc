#include "ui/mainwindow.h"

#include "app/form1.h"
#include "download/downloadchoices.h"
#include "download/ytdlp.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "ui/aboutwindow.h"
#include "ui/browserhost.h"
#include "ui/plaintext.h"
#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "convert/presets.h"
#include "ui/fittinglabel.h"
#include "ui/formateditor.h"
#include "ui/historywindow.h"
#include "ui/preferenceswindow.h"
#include "ui/awaymenus.h"
#include "ui/rowchoicesmenu.h"
#include "ui/growinglayout.h"
#include "ui/joblistview.h"
#include "ui/marks.h"
#include "ui/theme.h"
#include "ui/translations.h"
#include "ui/qtdialogs.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QMimeData>
#include <QUrl>

namespace {

// Texts the program's logic puts in the panels, shown in the user's language.
[[maybe_unused]] const char *const PanelTexts[] = {
    QT_TRANSLATE_NOOP("Panel", "Ready"),        QT_TRANSLATE_NOOP("Panel", "Please wait"),
    QT_TRANSLATE_NOOP("Panel", "Converting"),   QT_TRANSLATE_NOOP("Panel", "Done converting"),
    QT_TRANSLATE_NOOP("Panel", "in bits"),      QT_TRANSLATE_NOOP("Panel", "Download Progress in %"),
    QT_TRANSLATE_NOOP("Panel", "Getting Video Name"),
};

QPushButton *commandButton(QWidget *parent, const QString &caption, const char *name, int y, int height = 495)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The column is narrow; a slightly smaller face keeps every caption whole.
    QFont face = button->font();
    face.setPointSizeF(qMin<qreal>(face.pointSizeF(), 8.0));
    button->setFont(face);
    twips::place(button, 8160, y, 1335, height);
    return button;
}

// The client area's scroll area asks for the whole client: scroll bars
// show only where the screen is too small for it.
class ClientScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        return widget() ? widget()->minimumSize() + QSize(2 * frameWidth(), 2 * frameWidth()) : QScrollArea::sizeHint();
    }
};

} // namespace

MainWindow::MainWindow(Form1 &form, QWidget *parent) : QMainWindow(parent), m_form(form)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MainModel::Caption);
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // The client area has the design's size and grows with the window; on
    // a screen too small for it, it scrolls.
    auto *scroll = new ClientScroll(this);
    scroll->setObjectName(QStringLiteral("clientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    const qreal dpi = logicalDpiX();
    const QSize design(twips::toPixels(ClientWidthTwips, dpi), twips::toPixels(ClientHeightTwips, dpi));
    client->setMinimumSize(design);
    client->resize(design);
    m_client = client;

    MainModel &model = m_form.model;
    m_convertList = buildList(client, model.conversionList, "ListView1");
    m_downloadList = buildList(client, model.downloadList, "ListView2");
    attachRowChoicesMenu(m_downloadList, model, *m_form.dialogs());
    attachConversionChoicesMenu(m_convertList, model, *m_form.dialogs());
    {
        // At the design size the columns have the design's widths; a wider
        // list gives its room to the names and addresses first.
        const int width = twips::toPixels(7935, dpi) - 4;
        m_convertList->setColumnWidths({width / 4, width / 4, width / 4, width / 4}, {0, 1});
        m_downloadList->setColumnWidths({width / 4, width / 4, width / 2}, {0, 1});
    }
    // A waiting conversion row shows, after its format, how large the file
    // will be and how long it takes, once that is known.
    if (Estimator *estimator = m_form.estimator()) {
        m_convertList->jobModel()->extraText = [this, estimator](int row, int column) {
            const JobList &rows = m_form.model.conversionList;
            if (column != 3 || rows.mark(row) != RowMark::Waiting || !m_form.conversionQueue())
                return QString();
            const auto known = m_form.conversionQueue()->estimateOfRow(*estimator, row);
            return known ? estimates::text(*known) : QString();
        };
        connect(estimator, &Estimator::estimated, this, [this] { m_convertList->jobModel()->refreshColumn(3); });
    }
    // A download row with its own choices names its address and them in its tip.
    m_downloadList->jobModel()->extraTip = [&model](int row) {
        const QString address = model.downloadList.cell(row, 0);
        const RowChoices &own = model.downloadList.job(row).download;
        if (own == RowChoices{})
            return QString();
        const QString choices = downloadchoices::describe(own);
        return model.downloadList.note(row).contains(choices) ? address : address + QLatin1Char('\n') + choices;
    };
    connect(m_convertList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncing && !m_removingRows)
            m_form.selectConversionRow(m_convertList->selectedRow());
    });
    connect(m_downloadList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncing && !m_removingRows)
            m_form.model.downloadList.setSelected(m_downloadList->selectedRow());
    });
    takeDrops();

    buildPanels(client);
    buildFrames(client);
    buildCommandColumn(client);
    new GrowingLayout(client, twips::toPixels(8160, dpi), twips::toPixels(3600, dpi));
    scroll->setWidget(client);
    setCentralWidget(scroll);
    buildMenus();
    buildStatusLine();

    connect(&model, &MainModel::panelChanged, this, &MainWindow::syncPanel);
    connect(&model, &MainModel::progressChanged, this, [this] {
        m_progress->setMaximum(m_form.model.convertProgressMax());
        m_progress->setValue(m_form.model.convertProgressBar());
    });
    connect(&model, &MainModel::modeChanged, this, &MainWindow::syncMode);
    connect(&model, &MainModel::commandsChanged, this, &MainWindow::syncCommands);
    connect(&model, &MainModel::optionsChanged, this, &MainWindow::syncOptions);
    connect(&model, &MainModel::outputFoldersChanged, this, &MainWindow::syncFolders);
    connect(&model, &MainModel::chooserChanged, this, &MainWindow::syncChooser);
    connect(&model, &MainModel::chooserEntriesChanged, this, &MainWindow::fillChooser);
    connect(&m_form, &Form1::quitRequested, this, &MainWindow::closeNow);
    m_form.repaintDownloadPanel = [this] { m_downloadPanel->repaint(); };

    syncMode();
    syncCommands();
    syncOptions();
    syncFolders();
    syncChooser();
    for (auto it = m_fieldLabels.cbegin(); it != m_fieldLabels.cend(); ++it)
        syncPanel(static_cast<PanelField>(it.key()));
    m_progress->setMaximum(model.convertProgressMax());
    m_progress->setValue(model.convertProgressBar());

    nameForScreenReaders();
    recolour();
    orderTabs();

    // The design's size, or the screen's where that is smaller; then the
    // size, place and column widths the user left it with.
    resizeWithinScreen(sizeHint());
    twips::centre(this);
    restorePlace();
}

void MainWindow::restorePlace()
{
    Settings settings;
    if (const auto place = settings.read(QStringLiteral("WindowPlace")))
        restoreGeometry(QByteArray::fromBase64(place->toLatin1()));
    if (const auto widths = settings.read(QStringLiteral("ConvertColumns")))
        m_convertList->takeColumnWidthsText(*widths);
    if (const auto widths = settings.read(QStringLiteral("DownloadColumns")))
        m_downloadList->takeColumnWidthsText(*widths);
}

void MainWindow::storePlace()
{
    Settings settings;
    settings.write(QStringLiteral("WindowPlace"), QString::fromLatin1(saveGeometry().toBase64()));
    settings.write(QStringLiteral("ConvertColumns"), m_convertList->columnWidthsText());
    settings.write(QStringLiteral("DownloadColumns"), m_downloadList->columnWidthsText());
    settings.sync();
}

void MainWindow::buildStatusLine()
{
    // What the last run wrote and where, with the way to that folder.
    auto *line = new QLabel(statusBar());
    line->setObjectName(QStringLiteral("runWord"));
    line->setTextFormat(Qt::PlainText);
    auto *open = new QPushButton(tr("Open Folder"), statusBar());
    open->setObjectName(QStringLiteral("openRunFolder"));
    open->setFlat(true);
    // While the clipboard is watched, the status line says so.
    auto *watching = new QLabel(tr("Watching the clipboard"), statusBar());
    watching->setObjectName(QStringLiteral("clipboardWord"));
    statusBar()->addPermanentWidget(watching);
    const auto showWatching = [this, watching] { watching->setVisible(m_form.watchesClipboard()); };
    connect(&m_form.intake(), &Intake::watchChanged, this, showWatching);
    showWatching();
    // What happens when the runs end, armed, waiting or not done, and why.
    auto *away = new QLabel(statusBar());
    away->setObjectName(QStringLiteral("awayWord"));
    away->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(line, 1);
    statusBar()->addPermanentWidget(away);
    statusBar()->addPermanentWidget(open);
    const auto showAway = [this, away] {
        away->setText(m_form.runs().word());
        away->setVisible(!m_form.runs().word().isEmpty());
    };
    connect(&m_form.runs(), &Runs::wordChanged, this, showAway);
    showAway();
    statusBar()->setSizeGripEnabled(true);
    auto sync = [this, line, open] {
        const MainModel &model = m_form.model;
        line->setText(model.runWord());
        line->setToolTip(ui::plainTip(model.runWord()));
        open->setVisible(!model.runWordFolder().isEmpty());
    };
    connect(&m_form.model, &MainModel::runWordChanged, this, sync);
    connect(open, &QPushButton::clicked, this, [this] {
        m_form.openFolder(m_form.model.runWordFolder());
    });
    sync();
}

void MainWindow::resizeWithinScreen(QSize size)
{
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - (frameGeometry().size() - geometry().size()));
    resize(size);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_fitted || isMinimized() || isMaximized())
        return;
    m_fitted = true;
    // The menu bar's real height is known only now: the window grows by
    // what the client area still lacks, as far as the screen allows.
    // The window is never made smaller than that: every command stays in reach.
    QTimer::singleShot(0, this, [this] {
        const QSize lacking = (m_client->minimumSize() - centralWidget()->size()).expandedTo(QSize(0, 0));
        QSize least = size() + lacking;
        if (const QScreen *shown = screen())
            least = least.boundedTo(shown->availableGeometry().size() - (frameGeometry().size() - geometry().size()));
        setMinimumSize(least);
        if (lacking != QSize(0, 0))
            resizeWithinScreen(size() + lacking);
    });
}

void MainWindow::nameForScreenReaders()
{
    // Buttons and frames are named by their captions; the other controls
    // by what they hold.
    const QList<QPair<QWidget *, QString>> named = {
        {m_convertList, tr("Conversion list")},
        {m_downloadList, tr("Download list")},
        {m_chooser, tr("Output Conversion Format")},
        {m_convertFolder, tr("Output folder for converted files")},
        {m_downloadFolder, tr("Output folder for downloaded videos")},
        {m_progress, tr("Conversion progress")},
    };
    for (const auto &[widget, name] : named)
        widget->setAccessibleName(name);
    // A button with a caption is named by it, as the caption changes; the
    // others get a name here.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (!button->accessibleName().isEmpty() || !button->text().isEmpty())
            continue;
        QString name = button->toolTip();
        if (name.isEmpty() && button->objectName() == QLatin1String("qt_menubar_ext_button"))
            name = tr("More menus"); // the menu bar's overflow button
        button->setAccessibleName(name);
    }
    for (QGroupBox *box : findChildren<QGroupBox *>())
        if (box->accessibleName().isEmpty())
            box->setAccessibleName(box->title());
    // A panel value is named by the caption on its row.
    for (auto it = m_fieldLabels.cbegin(); it != m_fieldLabels.cend(); ++it) {
        QLabel *value = it.value();
        QString caption;
        for (QLabel *label : value->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label != value && !m_fieldLabels.values().contains(label) && label->geometry().top() == value->geometry().top()
                && label->geometry().left() < value->geometry().left())
                caption = label->text();
        value->setAccessibleName(caption.isEmpty() ? value->objectName() : caption.chopped(caption.endsWith(QLatin1Char(':')) ? 1 : 0));
    }
}

JobListView *MainWindow::buildList(QWidget *client, JobList &list, const char *name)
{
    // Rows on their way out never speak for the selection: the view's own
    // move to a neighbour is not the user's pick. Told before the view hears
    // of the removal.
    connect(&list, &JobList::rowsAboutToBeRemoved, this, [this] { m_removingRows = true; });
    connect(&list, &JobList::aboutToBeCleared, this, [this] { m_removingRows = true; });
    auto *view = new JobListView(list, client);
    view->setObjectName(QString::fromLatin1(name));
    twips::place(view, 120, 120, 7935, 3375);
    connect(&list, &JobList::selectionChanged, this, [this, view, &list] { syncSelection(view, list); });
    connect(&list, &JobList::rowsRemoved, this, [this] { m_removingRows = false; });
    connect(&list, &JobList::cleared, this, [this] { m_removingRows = false; });
    return view;
}

void MainWindow::takeDrops()
{
    // Files and folders on the conversion list; addresses (links or lines
    // of text) on the download list.
    auto localFiles = [](const QMimeData &dropped) {
        QStringList paths;
        for (const QUrl &url : dropped.urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        return paths;
    };
    auto addresses = [](const QMimeData &dropped) {
        QStringList lines;
        for (const QUrl &url : dropped.urls())
            if (!url.isLocalFile() && !url.isEmpty())
                lines << url.toString();
        if (!dropped.hasUrls() && dropped.hasText())
            lines << dropped.text();
        return lines.join(QLatin1Char('\n'));
    };
    m_convertList->acceptsDrop = [this, localFiles](const QMimeData &dropped) {
        return m_form.model.commands().add && !localFiles(dropped).isEmpty();
    };
    m_convertList->takeDrop = [this, localFiles](const QMimeData &dropped) { m_form.dropFiles(localFiles(dropped)); };
    // An empty list says what it takes, as a first start shows it.
    m_convertList->emptyHint = tr("Drop files or folders here, or press Add Files");
    m_downloadList->acceptsDrop = [this, addresses](const QMimeData &dropped) {
        return m_form.model.commands().add && !addresses(dropped).trimmed().isEmpty();
    };
    m_downloadList->takeDrop = [this, addresses](const QMimeData &dropped) { m_form.pasteAddresses(addresses(dropped)); };
}

void MainWindow::buildPanels(QWidget *client)
{
    // The conversion panel has a seventh row (why a row failed), so its
    // rows stand closer together.
    int top = 280;
    int step = 310;
    auto addRow = [&top, &step](QGroupBox *panel, int row, const QString &caption) {
        auto *label = new QLabel(caption, panel);
        twips::place(label, 120, top + row * step, 1000, 285);
        return label;
    };
    auto value = [this, &top, &step](QGroupBox *panel, PanelField field, int x, int row, int width) {
        QLabel *label = field == PanelField::ConvertNoteText ? new QLabel(panel) : new FittingLabel(panel);
        label->setObjectName(QStringLiteral("field%1").arg(static_cast<int>(field)));
        label->setTextFormat(Qt::PlainText); // titles and reasons from outside
        twips::place(label, x, top + row * step, width, 285);
        m_fieldLabels.insert(static_cast<int>(field), label);
        return label;
    };
    auto total = [&](QGroupBox *panel, PanelField position, PanelField count, int captionWidth) {
        value(panel, position, captionWidth, 0, 500);
        auto *slash = new QLabel(QStringLiteral("/"), panel);
        twips::place(slash, captionWidth + 520, top, 150, 285);
        value(panel, count, captionWidth + 690, 0, 800);
    };

    m_convertPanel = new QGroupBox(tr("Preview"), client);
    m_convertPanel->setObjectName(QStringLiteral("convertPanel"));
    twips::place(m_convertPanel, 120, 3600, 3135, 2535);
    addRow(m_convertPanel, 0, tr("Total:"));
    total(m_convertPanel, PanelField::ConvertPositionText, PanelField::ConvertCountText, 1080);
    addRow(m_convertPanel, 1, tr("Progress:"));
    m_progress = new QProgressBar(m_convertPanel);
    m_progress->setObjectName(QStringLiteral("convertProgressBar"));
    m_progress->setTextVisible(false);
    twips::place(m_progress, 1080, top + step + 30, 1935, 225);
    addRow(m_convertPanel, 2, tr("From:"));
    value(m_convertPanel, PanelField::ConvertFromText, 1080, 2, 1935);
    addRow(m_convertPanel, 3, tr("To:"));
    value(m_convertPanel, PanelField::ConvertToText, 1080, 3, 1935);
    addRow(m_convertPanel, 4, tr("Status:"));
    value(m_convertPanel, PanelField::StatusText, 1080, 4, 1935);
    addRow(m_convertPanel, 5, tr("Title:"));
    value(m_convertPanel, PanelField::ConvertTitleText, 1080, 5, 1935);
    m_noteCaption = addRow(m_convertPanel, 6, tr("Failed:"));
    m_noteCaption->setObjectName(QStringLiteral("noteCaption"));
    m_note = value(m_convertPanel, PanelField::ConvertNoteText, 1080, 6, 1935);
    // The same row, while nothing failed: how far the running conversion is.
    m_figuresCaption = addRow(m_convertPanel, 6, tr("Encoded:"));
    m_figuresCaption->setObjectName(QStringLiteral("figuresCaption"));
    m_figures = value(m_convertPanel, PanelField::ConvertFiguresText, 1080, 6, 1935);
    showLastPanelRow();

    top = 300;
    step = 360;
    m_downloadPanel = new QGroupBox(tr("Preview"), client);
    m_downloadPanel->setObjectName(QStringLiteral("downloadPanel"));
    twips::place(m_downloadPanel, 120, 3600, 3135, 2535);
    const int x = 1740;
    addRow(m_downloadPanel, 0, tr("Total:"));
    total(m_downloadPanel, PanelField::DownloadPositionText, PanelField::DownloadCountText, x);
    addRow(m_downloadPanel, 1, tr("Progress:"));
    // The progress text ("Download Progress in %" at rest) follows its short caption.
    value(m_downloadPanel, PanelField::DownloadPercentText, 1080, 1, 1935);
    addRow(m_downloadPanel, 2, tr("Video Saved:"))->setFixedWidth(twips::toPixels(1620, logicalDpiX()));
    value(m_downloadPanel, PanelField::DownloadSavedText, x, 2, 1275);
    addRow(m_downloadPanel, 3, tr("Video Remaining:"))->setFixedWidth(twips::toPixels(1620, logicalDpiX()));
    value(m_downloadPanel, PanelField::DownloadRemainingText, x, 3, 1275);
    addRow(m_downloadPanel, 4, tr("Video Size:"))->setFixedWidth(twips::toPixels(1620, logicalDpiX()));
    value(m_downloadPanel, PanelField::DownloadSizeText, x, 4, 1275);
    addRow(m_downloadPanel, 5, tr("Title:"));
    value(m_downloadPanel, PanelField::DownloadTitleText, x, 5, 1275);
}

void MainWindow::buildFrames(QWidget *client)
{
    auto *format = new QGroupBox(tr("Output Conversion Format"), client);
    format->setObjectName(QStringLiteral("formatFrame"));
    twips::place(format, 3360, 3600, 4695, 855);
    m_chooser = new QComboBox(format);
    m_chooser->setObjectName(QStringLiteral("Combo1"));
    m_chooser->setEditable(false);
    fillChooser();
    m_chooser->setMaxVisibleItems(30);
    twips::place(m_chooser, 120, 330, 4455, 375);
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        if (!m_syncing)
            m_form.pickOutputFormat(m_chooser->itemText(index));
    });

    auto pathFrame = [&](const char *name, QLineEdit *&edit) {
        auto *frame = new QGroupBox(tr("Output Path"), client);
        frame->setObjectName(QString::fromLatin1(name));
        twips::place(frame, 3360, 4560, 4695, 1575);
        auto *label = new QLabel(tr("Output Path"), frame);
        twips::place(label, 120, 330, 2000, 285);
        edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Folder"));
        twips::place(edit, 120, 660, 4455, 345);
        auto *browse = new QPushButton(tr("&Browse"), frame);
        browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
        twips::place(browse, 3360, 1080, 1215, 375);
        connect(browse, &QPushButton::clicked, this, [this] { m_form.browse(); });
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.typeOutputFolder(text); });
        return frame;
    };
    m_convertPathFrame = pathFrame("convertPathFrame", m_convertFolder);
    m_downloadPathFrame = pathFrame("downloadPathFrame", m_downloadFolder);
}

void MainWindow::buildCommandColumn(QWidget *client)
{
    m_add = commandButton(client, tr("Add &Files"), "Command2", 240);
    m_delete = commandButton(client, tr("&Delete Files"), "Command4", 960);
    m_deleteAll = commandButton(client, tr("Delete A&ll"), "Button1", 1680);
    m_playClip = commandButton(client, tr("&Play Clip"), "playClip", 2400);
    m_download = commandButton(client, tr("Do&wnload"), "Button6", 3120);
    m_addToConvert = commandButton(client, tr("Add to Co&nvert"), "addToConvert", 3840);

    QFont bold = font();
    bold.setBold(true);
    m_youtube = new QRadioButton(tr("&Youtube"), client);
    m_youtube->setObjectName(QStringLiteral("optionYoutube"));
    m_youtube->setFont(bold);
    twips::place(m_youtube, 8160, 4560, 1335, 255);
    m_convert = new QRadioButton(tr("Con&vert"), client);
    m_convert->setObjectName(QStringLiteral("optionConvert"));
    m_convert->setFont(bold);
    twips::place(m_convert, 8160, 4800, 1335, 255);

    m_start = commandButton(client, tr("&Start"), "Button2", 5280, 735);
    QFont startFont = font();
    startFont.setPointSizeF(13.5);
    m_start->setFont(startFont);
    m_start->setToolTip(tr("Converting"));

    connect(m_add, &QPushButton::clicked, this, [this] { m_form.addCommand(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_form.deleteCommand(); });
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { m_form.deleteAllCommand(); });
    connect(m_playClip, &QPushButton::clicked, this, [this] { m_form.playClip(); });
    connect(m_download, &QPushButton::clicked, this, [this] { m_form.pressDownloadStop(); });
    connect(m_addToConvert, &QPushButton::clicked, this, [this] { m_form.addToConvert(); });
    connect(m_start, &QPushButton::clicked, this, [this] { m_form.pressStartStop(); });
    connect(m_youtube, &QRadioButton::clicked, this, [this] { m_form.selectMode(Mode::Download); });
    connect(m_convert, &QRadioButton::clicked, this, [this] { m_form.selectMode(Mode::Conversion); });
}

void MainWindow::syncSelection(JobListView *view, const JobList &list)
{
    m_syncing = true;
    view->selectRow(list.selected());
    m_syncing = false;
}

void MainWindow::syncPanel(PanelField field)
{
    QLabel *label = m_fieldLabels.value(static_cast<int>(field));
    if (!label)
        return;
    const QString text = m_form.model.text(field);
    if (field != PanelField::ConvertNoteText) {
        // The download's byte counts read in kB and MB as users know them.
        QString shown = translations::shown("Panel", text);
        if (field == PanelField::DownloadSavedText || field == PanelField::DownloadRemainingText
            || field == PanelField::DownloadSizeText) {
            static const QRegularExpression bytes(QStringLiteral("^[0-9]+$"));
            static const QRegularExpression kilo(QStringLiteral("^([0-9]+(?:[.,][0-9]+)?) Kb$"));
            qint64 count = -1;
            if (bytes.match(text).hasMatch()) {
                count = text.toLongLong();
            } else if (const QRegularExpressionMatch k = kilo.match(text); k.hasMatch()) {
                count = qRound64(QString(k.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 1000);
            }
            if (count >= 0)
                shown = locale().formattedDataSize(count, count < 1000 ? 0 : 1, QLocale::DataSizeSIFormat);
        }
        if (auto *fitting = qobject_cast<FittingLabel *>(label))
            fitting->setFullText(shown);
        else
            label->setText(shown);
        if (field == PanelField::ConvertFiguresText)
            showLastPanelRow();
        return;
    }
    // Why the row failed: its last line in the panel, all of it in the tip.
    label->setText(text.section(QLatin1Char('\n'), -1));
    label->setToolTip(ui::plainTip(text));
    showLastPanelRow();
}

void MainWindow::syncMode()
{
    const bool download = m_form.model.mode() == Mode::Download;
    m_downloadList->setVisible(download);
    m_convertList->setVisible(!download);
    m_downloadPanel->setVisible(download);
    m_convertPanel->setVisible(!download);
    m_downloadPathFrame->setVisible(download);
    m_convertPathFrame->setVisible(!download);
    m_youtube->setChecked(download);
    m_convert->setChecked(!download);
    m_add->setText(download ? tr("Add &URL") : tr("Add &Files"));
    m_delete->setText(download ? tr("&Delete URL") : tr("&Delete Files"));
}

void MainWindow::syncCommands()
{
    const CommandStates &c = m_form.model.commands();
    m_add->setEnabled(c.add);
    m_delete->setEnabled(c.remove);
    m_deleteAll->setEnabled(c.removeAll);
    m_addToConvert->setEnabled(c.addToConvert);
    m_download->setEnabled(c.download);
    syncMenuStates();
    // The captions with the letter that Alt takes them by.
    m_start->setText(c.startCaption == QLatin1String("Stop") ? tr("&Stop") : tr("&Start"));
    m_download->setText(c.downloadCaption == QLatin1String("Stop") ? tr("S&top") : tr("Do&wnload"));
}

void MainWindow::syncOptions()
{
    for (int pair = 0; pair < 3; ++pair) {
        m_optionYes[pair]->setChecked(m_form.model.optionYes(pair));
        m_optionNo[pair]->setChecked(m_form.model.optionNo(pair));
    }
}

void MainWindow::syncFolders()
{
    if (m_convertFolder->text() != m_form.model.convertOutputFolder())
        m_convertFolder->setText(m_form.model.convertOutputFolder());
    if (m_downloadFolder->text() != m_form.model.downloadOutputFolder())
        m_downloadFolder->setText(m_form.model.downloadOutputFolder());
}

void MainWindow::fillChooser()
{
    // Today's formats first, then the user's own, then the 27 of 2008, each
    // group under a heading that cannot be chosen.
    m_syncing = true;
    m_chooser->clear();
    auto *items = qobject_cast<QStandardItemModel *>(m_chooser->model());
    const struct
    {
        Preset::Group group;
        const char *heading;
    } groups[] = {{Preset::Group::Today, QT_TR_NOOP("Formats of today")},
                  {Preset::Group::Own, QT_TR_NOOP("Your formats")},
                  {Preset::Group::Classic, QT_TR_NOOP("Formats of 2008 devices")}};
    for (const auto &[group, heading] : groups) {
        QStringList names;
        for (const QString &name : m_form.model.chooserEntries) {
            const Preset *preset = presets::find(name);
            if ((preset ? preset->group : Preset::Group::Classic) == group)
                names << name;
        }
        if (names.isEmpty())
            continue;
        m_chooser->addItem(tr(heading));
        if (items) {
            QStandardItem *item = items->item(m_chooser->count() - 1);
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            // Readable, although it cannot be chosen.
            item->setForeground(m_chooser->palette().color(QPalette::Active, QPalette::Text));
            item->setData(QStringLiteral("heading"), Qt::AccessibleDescriptionRole);
        }
        for (const QString &name : names) {
            m_chooser->addItem(name, name);
            const QString tip = presets::explanation(name);
            if (!tip.isEmpty())
                m_chooser->setItemData(m_chooser->count() - 1, tip, Qt::ToolTipRole);
        }
    }
    m_syncing = false;
    if (!m_form.model.chooserText().isEmpty())
        syncChooser();
}

void MainWindow::showOwnWindow(QPointer<QWidget> &window, const std::function<QWidget *()> &make)
{
    // One of each: a second call brings the open one up.
    if (!window) {
        window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::showFormatEditor()
{
    showOwnWindow(m_formatEditor, [this] { return new FormatEditor(m_form, *m_form.dialogs(), this); });
}

void MainWindow::showPreferences()
{
    showOwnWindow(m_preferences, [this] { return new PreferencesWindow(*m_form.dialogs(), m_form.ytdlpUpdate(), &m_form.model, this, &m_form.whenDone()); });
}

void MainWindow::showHistory()
{
    showOwnWindow(m_history, [this] { return new HistoryWindow(m_form, this); });
}

void MainWindow::showLastPanelRow()
{
    if (!m_note || !m_figures)
        return;
    const bool failed = !m_form.model.text(PanelField::ConvertNoteText).isEmpty();
    const bool figures = !failed && !m_form.model.text(PanelField::ConvertFiguresText).isEmpty();
    m_note->setVisible(failed);
    m_noteCaption->setVisible(failed);
    m_figures->setVisible(figures);
    m_figuresCaption->setVisible(figures);
}

void MainWindow::syncChooser()
{
    m_syncing = true;
    const int index = m_chooser->findText(m_form.model.chooserText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_chooser->setCurrentIndex(index);
    m_syncing = false;
}

void MainWindow::orderTabs()
{
    // The list, the commands from top to bottom, then the format and the
    // folder of the lower half.
    auto *convertBrowse = m_convertPathFrame->findChild<QPushButton *>();
    auto *downloadBrowse = m_downloadPathFrame->findChild<QPushButton *>();
    const QList<QWidget *> order = {m_convertList, m_downloadList, m_add, m_delete, m_deleteAll, m_playClip, m_download,
                                    m_addToConvert, m_youtube, m_convert, m_start, m_chooser, m_convertFolder,
                                    convertBrowse, m_downloadFolder, downloadBrowse};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void MainWindow::recolour()
{
    // The grey client area, the orange Start and the red reason stay where
    // the text on them stays readable; a dark desktop keeps its own colours.
    if (m_recolouring || !m_start || !m_note)
        return; // not built yet, or already at it
    m_recolouring = true;
    QWidget *client = m_client;
    theme::fixedBackground(client, QColor(224, 224, 224));
    const QColor background = client->palette().color(QPalette::Window);
    for (QLabel *label : {m_noteCaption, m_note}) {
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, theme::readableOn(QColor(176, 0, 0), background));
        label->setPalette(red);
    }
    const QColor orange(255, 128, 0);
    QPalette start = m_start->palette();
    start.setColor(QPalette::Button, orange);
    start.setColor(QPalette::ButtonText, theme::readableOn(palette().color(QPalette::ButtonText), orange));
    m_start->setPalette(start);
    m_start->setAutoFillBackground(true);
    m_recolouring = false;
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        recolour();
}

bool MainWindow::applySkin()
{
    return ApplyWindowSkin(this, m_skin, SkinFailure::AllOrNothing, true);
}

void MainWindow::showAbout()
{
    if (!m_about)
        m_about = new AboutWindow(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void MainWindow::showBrowser()
{
    if (!m_browser) {
        BrowserContext context;
        context.model = &m_form.model;
        context.dialogs = m_form.dialogs();
        context.isIdle = [this] { return m_form.isIdle(); };
        context.canReadTodaysPages = [] { return YtDlp::check(YtDlp::program()).ok; };
        m_browser = createBrowserWindow(context, nullptr);
        if (!m_browser)
            return;
    }
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
}

void MainWindow::closeNow()
{
    m_closing = true;
    if (m_browser)
        m_browser->close();
    close();
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing || m_form.requestExit()) {
        if (!m_placeStored) {
            m_placeStored = true;
            storePlace();
        }
        m_closing = true;
        event->accept();
        return;
    }
    event->ignore();
}
