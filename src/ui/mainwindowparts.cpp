// The main window's parts below the menu bar, placed as the form has them:
// the two lists, the panels, the frames, the command column and the status
// line, with their names for screen readers and their tab order.

#include "ui/mainwindow.h"

#include "app/form1.h"
#include "ui/plaintext.h"
#include "ui/fittinglabel.h"
#include "ui/growinglayout.h"
#include "ui/joblistview.h"
#include "ui/marks.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QMimeData>
#include <QUrl>

namespace {

// Makes one button of the command column. Left edge and width are fixed, so a caller gives just
// the top and, if needed, the height, in twips. With the default height a button at 240 ends at
// 735, which leaves 225 before the next one at 960.
QPushButton *commandButton(QWidget *parent, const QString &caption, const char *name, int y, int height = 495)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The column is narrow; a slightly smaller face keeps every caption whole.
    QFont face = button->font();
    // Only ever lowers the size: a 10 point face becomes 8, a 7 point face stays at 7. A caller
    // that wants a bigger face has to set it afterwards, as the start button does.
    face.setPointSizeF(qMin<qreal>(face.pointSizeF(), 8.0));
    button->setFont(face);
    twips::place(button, 8160, y, 1335, height);
    return button;
}

} // namespace

// Each part of the line is filled by a lambda that runs once here and again at its source's
// signal. Without the first call the labels would stay empty, or wrongly visible, until something
// changed.
void MainWindow::buildStatusLine()
{
    // What the last run wrote and where, with the way to that folder.
    auto *line = new QLabel(statusBar());
    line->setObjectName(QStringLiteral("runWord"));
    // Plain text, so a "<" in the sentence is shown as a character and not taken for markup.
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
    // The stretch of 1 gives this label the width the others leave. Permanent widgets stand at the
    // right in the order they were added: the clipboard word, the word about the end of the runs,
    // then the folder button.
    statusBar()->addWidget(line, 1);
    statusBar()->addPermanentWidget(away);
    statusBar()->addPermanentWidget(open);
    // Hidden while there is no word, so that an empty label takes no room from the run's sentence.
    const auto showAway = [this, away] {
        away->setText(m_form.runs().word());
        away->setVisible(!m_form.runs().word().isEmpty());
    };
    connect(&m_form.runs(), &Runs::wordChanged, this, showAway);
    showAway();
    statusBar()->setSizeGripEnabled(true);
    // Sentence, tip and button follow one signal. A folder that changed without runWordChanged
    // would leave the button's visibility as it was.
    auto sync = [this, line, open] {
        const MainModel &model = m_form.model;
        line->setText(model.runWord());
        // A tool tip has no text format to set, unlike the label, so the sentence goes through
        // plainTip to be shown literally.
        line->setToolTip(ui::plainTip(model.runWord()));
        open->setVisible(!model.runWordFolder().isEmpty());
    };
    connect(&m_form.model, &MainModel::runWordChanged, this, sync);
    // The folder is read at the click, not when the button is made, so the button opens the folder
    // of the latest run.
    connect(open, &QPushButton::clicked, this, [this] {
        m_form.opener().openFolder(m_form.model.runWordFolder());
    });
    sync();
}

// Must run after the lists, panels, frames and command column are built: it uses their pointers
// unchecked and searches the children that exist at this moment. Controls added later get no name
// from it.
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
    // Named first, so that the later passes, which leave an existing name alone, cannot replace
    // these.
    for (const auto &[widget, name] : named)
        widget->setAccessibleName(name);
    // A button with a caption is named by it, as the caption changes; the
    // others get a name here.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        // A name already given or a caption is enough. What remains is buttons that show just an
        // icon, or nothing.
        if (!button->accessibleName().isEmpty() || !button->text().isEmpty())
            continue;
        // The tip is copied once; a tip that is set or changed later does not reach the name.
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
        // The caption is found by position, not by a stored link: a sibling label that is no panel
        // value, has the same top edge and lies further left. The tops agree because addRow and
        // value in buildPanels work them out by the same formula, so moving one of them alone
        // breaks the match.
        QLabel *value = it.value();
        QString caption;
        for (QLabel *label : value->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label != value && !m_fieldLabels.values().contains(label) && label->geometry().top() == value->geometry().top()
                && label->geometry().left() < value->geometry().left())
                caption = label->text();
        // "From:" is spoken as "From". With no caption found, the object name, "field" and a
        // number, stands in, so the value is never nameless.
        value->setAccessibleName(caption.isEmpty() ? value->objectName() : caption.chopped(caption.endsWith(QLatin1Char(':')) ? 1 : 0));
    }
}

// Makes a list view and ties it to its job list, which is held by reference and must outlive the
// connections. The order of the connect calls matters, because Qt runs slots in the order they
// were connected: the flag goes up before the view's constructor can connect anything of its own.
JobListView *MainWindow::buildList(QWidget *client, JobList &list, const char *name)
{
    // Rows on their way out never speak for the selection: the view's own
    // move to a neighbour is not the user's pick. Told before the view hears
    // of the removal.
    connect(&list, &JobList::rowsAboutToBeRemoved, this, [this] { m_removingRows = true; });
    connect(&list, &JobList::aboutToBeCleared, this, [this] { m_removingRows = true; });
    auto *view = new JobListView(list, client);
    view->setObjectName(QString::fromLatin1(name));
    // The place is fixed, so lists made here lie on top of each other and one at a time can be
    // seen.
    twips::place(view, 120, 120, 7935, 3375);
    connect(&list, &JobList::selectionChanged, this, [this, view, &list] { syncSelection(view, list); });
    // Connected after the view was made, so anything the view's constructor connected to the same
    // signal still runs with the flag up. Both ways of losing rows, removal and clearing, must
    // lower it again.
    connect(&list, &JobList::rowsRemoved, this, [this] { m_removingRows = false; });
    connect(&list, &JobList::cleared, this, [this] { m_removingRows = false; });
    return view;
}

// Gives each list two functions: acceptsDrop says yes or no, takeDrop hands the content to the
// form. Both use the same helper, so what is accepted is also what is taken. Both lists must exist
// before this runs.
void MainWindow::takeDrops()
{
    // Files and folders on the conversion list; addresses (links or lines
    // of text) on the download list.
    auto localFiles = [](const QMimeData &dropped) {
        // Keeps the order of the drop and passes over addresses that are not local. A drop of one
        // file and one web link gives one path; a drop of links alone gives an empty list and is
        // refused.
        QStringList paths;
        for (const QUrl &url : dropped.urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        return paths;
    };
    auto addresses = [](const QMimeData &dropped) {
        // A dragged link often carries its address as text too, so the text is read only when
        // there are no URLs at all; otherwise the address would come twice. Two links become one
        // text with a line break between them.
        QStringList lines;
        for (const QUrl &url : dropped.urls())
            if (!url.isLocalFile() && !url.isEmpty())
                lines << url.toString();
        if (!dropped.hasUrls() && dropped.hasText())
            lines << dropped.text();
        return lines.join(QLatin1Char('\n'));
    };
    // The helper is captured by copy, because these functions are called long after takeDrops has
    // returned and its locals are gone.
    m_convertList->acceptsDrop = [this, localFiles](const QMimeData &dropped) {
        return m_form.model.commands().add && !localFiles(dropped).isEmpty();
    };
    m_convertList->takeDrop = [this, localFiles](const QMimeData &dropped) { m_form.dropFiles(localFiles(dropped)); };
    // An empty list says what it takes, as a first start shows it.
    m_convertList->emptyHint = tr("Drop files or folders here, or press Add Files");
    // The trimmed test refuses a drop of blank text. The text itself is passed on untrimmed by
    // takeDrop.
    m_downloadList->acceptsDrop = [this, addresses](const QMimeData &dropped) {
        return m_form.model.commands().add && !addresses(dropped).trimmed().isEmpty();
    };
    m_downloadList->takeDrop = [this, addresses](const QMimeData &dropped) { m_form.pasteAddresses(addresses(dropped)); };
}

// Both preview panels take the same rectangle, and the row helpers hold top and step by reference,
// so the values at the time of the call decide where a row lands. In the first panel row 6 starts
// at 280 + 6 * 310 = 2140 and ends at 2425, inside the height of 2535.
void MainWindow::buildPanels(QWidget *client)
{
    // The conversion panel has a seventh row (why a row failed), so its
    // rows stand closer together.
    int top = 280;
    int step = 310;
    auto addRow = [&top, &step](QGroupBox *panel, int row, const QString &caption) {
        auto *label = new QLabel(caption, panel);
        // 1000 wide fits the short captions; the download panel widens its longer ones after the
        // call.
        twips::place(label, 120, top + row * step, 1000, 285);
        return label;
    };
    auto value = [this, &top, &step](QGroupBox *panel, PanelField field, int x, int row, int width) {
        QLabel *label = field == PanelField::ConvertNoteText ? new QLabel(panel) : new FittingLabel(panel);
        // The number of the field is both the object name and the key in m_fieldLabels. A field
        // may have one label only: a second one would take the first one's place in the map.
        label->setObjectName(QStringLiteral("field%1").arg(static_cast<int>(field)));
        label->setTextFormat(Qt::PlainText); // titles and reasons from outside
        twips::place(label, x, top + row * step, width, 285);
        m_fieldLabels.insert(static_cast<int>(field), label);
        return label;
    };
    // Lays out "position / count" in row 0, where captionWidth serves as the left edge of the
    // first number. With 1080 the position runs from 1080 to 1580, the slash starts at 1600 and
    // the count at 1770.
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
    // The bar is 225 high in a row whose labels are 285 high; the extra 30 centres it on them.
    twips::place(m_progress, 1080, top + step + 30, 1935, 225);
    addRow(m_convertPanel, 2, tr("From:"));
    value(m_convertPanel, PanelField::ConvertFromText, 1080, 2, 1935);
    addRow(m_convertPanel, 3, tr("To:"));
    value(m_convertPanel, PanelField::ConvertToText, 1080, 3, 1935);
    addRow(m_convertPanel, 4, tr("Status:"));
    value(m_convertPanel, PanelField::StatusText, 1080, 4, 1935);
    addRow(m_convertPanel, 5, tr("Title:"));
    value(m_convertPanel, PanelField::ConvertTitleText, 1080, 5, 1935);
    // Row 6 holds two caption and value pairs on the same spot. All four are kept as members so
    // that one pair can be shown and the other hidden.
    m_noteCaption = addRow(m_convertPanel, 6, tr("Failed:"));
    m_noteCaption->setObjectName(QStringLiteral("noteCaption"));
    m_note = value(m_convertPanel, PanelField::ConvertNoteText, 1080, 6, 1935);
    // The same row, while nothing failed: how far the running conversion is.
    m_figuresCaption = addRow(m_convertPanel, 6, tr("Encoded:"));
    m_figuresCaption->setObjectName(QStringLiteral("figuresCaption"));
    m_figures = value(m_convertPanel, PanelField::ConvertFiguresText, 1080, 6, 1935);
    // Called once both pairs exist, so they do not start out drawn over each other.
    showLastPanelRow();

    // Changes the rows of every later addRow and value call, as they hold these by reference. The
    // wider step suits six rows: the last ends at 300 + 5 * 360 + 285 = 2385. A seventh would end
    // at 2745, below the panel.
    top = 300;
    step = 360;
    m_downloadPanel = new QGroupBox(tr("Preview"), client);
    m_downloadPanel->setObjectName(QStringLiteral("downloadPanel"));
    twips::place(m_downloadPanel, 120, 3600, 3135, 2535);
    // Captions start at 120 and are widened to 1620, so they end at 1740, just where the values
    // begin. The values are 1275 wide and end at 3015, the same right edge as 1080 + 1935.
    const int x = 1740;
    addRow(m_downloadPanel, 0, tr("Total:"));
    total(m_downloadPanel, PanelField::DownloadPositionText, PanelField::DownloadCountText, x);
    addRow(m_downloadPanel, 1, tr("Progress:"));
    // The progress text ("Download Progress in %" at rest) follows its short caption.
    value(m_downloadPanel, PanelField::DownloadPercentText, 1080, 1, 1935);
    // setFixedWidth wants pixels, so the twips are converted by hand here: at 96 dots per inch
    // 1620 twips are 108 pixels.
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
    // activated comes from the user's pick, not from a change made by code. The text is passed on,
    // not the index, so the order of the entries can change without touching the form.
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        if (!m_syncing)
            m_form.pickOutputFormat(m_chooser->itemText(index));
    });

    // Builds one path frame and sets the member handed in by reference to its line edit. The names
    // of the edit and the button are made from the frame's, such as "convertPathFrameFolder" and
    // "convertPathFrameBrowse". Both frames take the same place.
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
        // Nothing tells the form which frame was used; both buttons make the same call, and the
        // form has to know the current mode itself.
        connect(browse, &QPushButton::clicked, this, [this] { m_form.browse(); });
        // textEdited, unlike textChanged, is silent when code sets the text, so showing a folder
        // from the model is not reported back as typing.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.typeOutputFolder(text); });
        return frame;
    };
    m_convertPathFrame = pathFrame("convertPathFrame", m_convertFolder);
    m_downloadPathFrame = pathFrame("downloadPathFrame", m_downloadFolder);
}

// Builds the right-hand column and ties each control to one call on the form; no command's logic
// is here. The six upper buttons are 720 twips apart, from 240 to 3840.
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
    // Both radio buttons have the same parent, which is what makes Qt switch one off when the
    // other goes on. Another radio button put straight into client would join them.
    m_youtube = new QRadioButton(tr("&Youtube"), client);
    m_youtube->setObjectName(QStringLiteral("optionYoutube"));
    m_youtube->setFont(bold);
    twips::place(m_youtube, 8160, 4560, 1335, 255);
    m_convert = new QRadioButton(tr("Con&vert"), client);
    m_convert->setObjectName(QStringLiteral("optionConvert"));
    m_convert->setFont(bold);
    twips::place(m_convert, 8160, 4800, 1335, 255);

    m_start = commandButton(client, tr("&Start"), "Button2", 5280, 735);
    // Replaces the small face that commandButton has just set, so it must come after that call. It
    // starts from the window's font and not from the button's.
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
    // clicked is not sent when code checks the button, so the window can show the current mode
    // without selecting it again.
    connect(m_youtube, &QRadioButton::clicked, this, [this] { m_form.selectMode(Mode::Download); });
    connect(m_convert, &QRadioButton::clicked, this, [this] { m_form.selectMode(Mode::Conversion); });
}

// Needs everything it lists to be built already. findChild takes the first push button in each
// path frame, which is enough because a frame has just one.
void MainWindow::orderTabs()
{
    // The list, the commands from top to bottom, then the format and the
    // folder of the lower half.
    auto *convertBrowse = m_convertPathFrame->findChild<QPushButton *>();
    auto *downloadBrowse = m_downloadPathFrame->findChild<QPushButton *>();
    const QList<QWidget *> order = {m_convertList, m_downloadList, m_add, m_delete, m_deleteAll, m_playClip, m_download,
                                    m_addToConvert, m_youtube, m_convert, m_start, m_chooser, m_convertFolder,
                                    convertBrowse, m_downloadFolder, downloadBrowse};
    // Links neighbours in pairs from the front, so each step continues the chain the one before it
    // made. Hidden controls may stay in the list, since Tab passes over them.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}
