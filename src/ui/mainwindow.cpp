#include "ui/mainwindow.h"

#include "app/form1.h"
#include "app/menutable.h"
#include "download/followedlist.h"
#include "ui/followedwindow.h"
#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "convert/presets.h"
#include "download/downloadchoices.h"
#include "shell/history.h"
#include "download/ytdlp.h"
#include "shell/folders.h"
#include "shell/listops.h"
#include "shell/settings.h"
#include "ui/aboutwindow.h"
#include "ui/awaymenus.h"
#include "ui/browserhost.h"
#include "ui/fittinglabel.h"
#include "ui/formateditor.h"
#include "ui/growinglayout.h"
#include "ui/historywindow.h"
#include "ui/joblistview.h"
#include "ui/marks.h"
#include "ui/plaintext.h"
#include "ui/preferenceswindow.h"
#include "ui/qtdialogs.h"
#include "ui/rowchoicesmenu.h"
#include "shell/needed.h"
#include "ui/theme.h"
#include "ui/translations.h"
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

// The client area's scroll area asks for the whole client: scroll bars
// show only where the screen is too small for it.
class ClientScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // The minimum size is what the constructor sets from the design, so it stands for the
        // whole client even after the widget has grown. The frame is added on both sides of each
        // direction.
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
    attachRowChoicesMenu(m_downloadList, model, *m_form.dialogs(),
                         [this](const QString &file) { m_form.launcher().openUrl(QUrl::fromLocalFile(file)); },
                         downloadPlace(), [this](const QString &address, const RowChoices &choices) { m_form.follow(address, choices); });
    attachConversionChoicesMenu(m_convertList, model, *m_form.dialogs(), conversionPlace(),
                                [this](const QList<int> &rows) { joinRows(rows); });
    // Rows to join are chosen together (Shift or Ctrl and a click).
    m_convertList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    letRowsMove(m_downloadList, model.downloadList, downloadPlace(), menutable::DownloadRowMenu);
    letRowsMove(m_convertList, model.conversionList, conversionPlace(), menutable::ConversionRowMenu);
    {
        // At the design size the columns have the design's widths; a wider
        // list gives its room to the names and addresses first.
        const int width = twips::toPixels(7935, dpi) - 4;
        m_convertList->setColumnWidths({width / 4, width / 4, width / 4, width / 4}, {0, 1});
        m_downloadList->setColumnWidths({width / 4, width / 4, width / 2}, {0, 1});
    }
    // A waiting conversion row shows, after its format, how large the file
    // will be and how long it takes, once that is known, and a word while it
    // is worked out; the estimate comes first in its tip too, whatever the
    // column's width.
    Estimator *estimator = m_form.estimator();
    const auto estimateText = [this, estimator](int row, bool orWord) {
        const JobList &rows = m_form.model.conversionList;
        if (!estimator || rows.mark(row) != RowMark::Waiting || !m_form.conversionQueue())
            return QString();
        if (const auto known = m_form.conversionQueue()->estimateOfRow(*estimator, row); known && known->known())
            return estimates::text(*known);
        return orWord && estimator->isWorkingOn(rows.cell(row, 1), m_form.conversionQueue()->formatOfRow(row)) ? tr("estimating...")
                                                                                                            : QString();
    };
    m_convertList->jobModel()->extraText = [this, estimateText](int row, int column) {
        const JobList &rows = m_form.model.conversionList;
        // A done row says what became of each stream.
        if (column == 3 && rows.mark(row) == RowMark::Done)
            return rows.job(row).streams;
        return column == 3 ? estimateText(row, true) : QString();
    };
    if (estimator)
        connect(estimator, &Estimator::estimated, this, [this] { m_convertList->jobModel()->refreshColumn(3); });
    // A done conversion row says in its tip what became of each stream.
    m_convertList->jobModel()->extraTip = [&model](int row) {
        return model.conversionList.mark(row) == RowMark::Done ? model.conversionList.job(row).streams : QString();
    };
    m_convertList->jobModel()->firstTip = [estimateText](int row) { return estimateText(row, false); };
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
    if (const auto place = settings.read(QStringLiteral("WindowPlace"))) {
        restoreGeometry(QByteArray::fromBase64(place->toLatin1()));
        keepWithinScreen();
    }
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
    // Writes the values out now, since the program may be about to end.
    settings.sync();
}

void MainWindow::keepWithinScreen()
{
    // Kept on a larger screen or at another scale: no larger than the
    // screen it opens on, and on it (again once its frame is known).
    if (isMaximized() || isFullScreen())
        return;
    resizeWithinScreen(size());
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width() + 1)));
        frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height() + 1)));
        move(frame.topLeft());
    }
}

void MainWindow::resizeWithinScreen(QSize size)
{
    // The limit is for the client size, so the title bar and borders, which are the frame's size
    // less the window's own, are taken off the screen first. With 768 pixels available and 30 of
    // them for the frame's height, the window gets at most 738.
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
        keepWithinScreen();
    });
}

void MainWindow::syncSelection(JobListView *view, const JobList &list)
{
    // Rows chosen together stay chosen while the list's row is one of them.
    if (list.selected() >= 0 && view->selectedRow() == list.selected())
        return;
    m_syncing = true;
    view->selectRow(list.selected());
    m_syncing = false;
}

void MainWindow::syncPanel(PanelField field)
{
    // A field without a label gives a null pointer here and is passed over.
    QLabel *label = m_fieldLabels.value(static_cast<int>(field));
    if (!label)
        return;
    const QString text = m_form.model.text(field);
    if (field != PanelField::ConvertNoteText) {
        // The download's byte counts read in kB and MB as users know them.
        QString shown = translations::shown("Panel", text);
        if (field == PanelField::DownloadSavedText || field == PanelField::DownloadRemainingText
            || field == PanelField::DownloadSizeText) {
            // Static, so that the patterns are compiled once and not at each progress report.
            static const QRegularExpression bytes(QStringLiteral("^[0-9]+$"));
            static const QRegularExpression kilo(QStringLiteral("^([0-9]+(?:[.,][0-9]+)?) Kb$"));
            // -1 means that the text is no byte count, and the translated text is then shown
            // unchanged.
            qint64 count = -1;
            if (bytes.match(text).hasMatch()) {
                count = text.toLongLong();
            } else if (const QRegularExpressionMatch k = kilo.match(text); k.hasMatch()) {
                count = qRound64(QString(k.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 1000);
            }
            // SI units count in thousands. Below 1000 there are no decimals, from there on one:
            // 850 is shown as bytes, 1500 as 1.5 kB, with the decimal sign of the user's locale.
            if (count >= 0)
                shown = locale().formattedDataSize(count, count < 1000 ? 0 : 1, QLocale::DataSizeSIFormat);
        }
        // A FittingLabel is given the full text by its own method; a plain QLabel takes it
        // directly.
        if (auto *fitting = qobject_cast<FittingLabel *>(label))
            fitting->setFullText(shown);
        else
            label->setText(shown);
        if (field == PanelField::ConvertFiguresText)
            showLastPanelRow();
        return;
    }
    // Why the row failed: its last line in the panel, all of it in the tip.
    label->setText(listops::ShownReason(text));
    label->setToolTip(ui::plainTip(text));
    showLastPanelRow();
}

void MainWindow::syncMode()
{
    // The lists, panels and folder frames of both modes exist all the time. Each pair is switched
    // by this one value, so exactly one of the two is visible.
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
    // The menu entries follow the same CommandStates, so they change together with the buttons.
    syncMenuStates();
    // The captions with the letter that Alt takes them by.
    m_start->setText(c.startCaption == QLatin1String("Stop") ? tr("&Stop") : tr("&Start"));
    // The model's captions are compared in their untranslated form, and anything but "Stop" counts
    // as the resting state. The download button takes Alt by "t" here because "S" belongs to the
    // Start/Stop button.
    m_download->setText(c.downloadCaption == QLatin1String("Stop") ? tr("S&top") : tr("Do&wnload"));
}

void MainWindow::syncOptions()
{
    // setChecked() does not emit triggered(), so showing the model's choice does not choose it
    // again. The actions are made by buildMenus, which must have run.
    for (int pair = 0; pair < 3; ++pair) {
        m_optionYes[pair]->setChecked(m_form.model.optionYes(pair));
        m_optionNo[pair]->setChecked(m_form.model.optionNo(pair));
    }
}

void MainWindow::syncFolders()
{
    // Setting even the same text would move the cursor to the end of the field, so an unchanged
    // folder is left alone while the user may be typing in it.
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
            // A name that no preset is found for goes under the 2008 heading, so it is still
            // listed.
            if ((preset ? preset->group : Preset::Group::Classic) == group)
                names << name;
        }
        // A group without names gets no heading either.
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
            // The name is stored as item data as well as text. Headings carry no such data, which
            // tells the two apart.
            m_chooser->addItem(name, name);
            const QString tip = presets::explanation(name);
            if (!tip.isEmpty())
                m_chooser->setItemData(m_chooser->count() - 1, tip, Qt::ToolTipRole);
        }
    }
    m_syncing = false;
    // Refilling has lost the selection, so the model's choice is looked up again, after the flag
    // is down because syncChooser raises and lowers it itself.
    if (!m_form.model.chooserText().isEmpty())
        syncChooser();
}

// Closing deletes the window, which turns the QPointer null, and the next call then makes a fresh
// one. While it is open, `make` is not called.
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
    showOwnWindow(m_preferences, [this] {
        auto *window = new PreferencesWindow(*m_form.dialogs(), m_form.ytdlpUpdate(), &m_form.model, this, &m_form.whenDone(),
                                             m_form.watchedFolders());
        window->lookChanged = [this] { applySkin(); };
        return window;
    });
}

void MainWindow::showHistory()
{
    // With what a terminal run entered meanwhile.
    if (m_form.history())
        m_form.history()->catchUp();
    showOwnWindow(m_history, [this] { return new HistoryWindow(m_form, this); });
}

void MainWindow::showFollowed()
{
    if (FollowedList *list = m_form.followedList())
        showOwnWindow(m_followed, [this, list] { return new FollowedWindow(*list, *m_form.dialogs(), this); });
}

void MainWindow::showLastPanelRow()
{
    if (!m_note || !m_figures)
        return;
    // The note and the figures share one row, and a reason for failure wins: with both texts set
    // only the note shows, with neither the row is empty.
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
    // A name that is not in the list gives -1, which leaves the chooser with nothing selected.
    const int index = m_chooser->findText(m_form.model.chooserText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_chooser->setCurrentIndex(index);
    m_syncing = false;
}

void MainWindow::recolour()
{
    // The grey client area, the orange Start and the red reason stay where
    // the text on them stays readable; a dark desktop keeps its own colours.
    if (m_recolouring || !m_start || !m_note)
        return; // not built yet, or already at it
    // Setting palettes can bring further palette events, and changeEvent answers those with
    // another call; the flag ends that circle.
    m_recolouring = true;
    QWidget *client = m_client;
    theme::fixedBackground(client, QColor(224, 224, 224));
    // Read after fixedBackground, so the red is matched to the background really in use.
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
    // The look chosen in Preferences: the skin where it is a light look
    // that the desktop does not contradict, else none, with Vornik's dark
    // colours where those were chosen.
    // The dark look is the whole program's (every window and question it
    // opens); leaving it gives the desktop its colours back.
    const theme::Look look = theme::storedLook();
    if (look == theme::Look::Dark && !m_desktopPalette) {
        m_desktopPalette = QApplication::palette();
        QApplication::setPalette(theme::darkPalette());
    } else if (look != theme::Look::Dark && m_desktopPalette) {
        QApplication::setPalette(*std::exchange(m_desktopPalette, std::nullopt));
    }
    const bool darkDesktop = theme::isDark(QApplication::palette().color(QPalette::Window));
    setPalette(QPalette());
    if (look == theme::Look::Light || (look == theme::Look::Desktop && !darkDesktop))
        return ApplyWindowSkin(this, m_skin, SkinFailure::AllOrNothing, true);
    m_skin.detach(this);
    recolour();
    return false;
}

void MainWindow::showAbout()
{
    // The pointer is null at first and again once the window has been deleted; in both cases a new
    // one is made.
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
        // Made without a parent, so it is a window of its own that does not close with this one;
        // closeNow closes it explicitly. The context's lambda uses this window and is valid only
        // as long as it exists.
        m_browser = createBrowserWindow(context, nullptr);
        // No browser could be made: nothing is shown, and the next call tries again.
        if (!m_browser)
            return;
    }
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
}

void MainWindow::closeNow()
{
    // Set before close(), because closeEvent runs inside that call and would otherwise ask the
    // exit question.
    m_closing = true;
    if (m_browser)
        m_browser->close();
    close();
    // Ends the event loop even when other windows are still open.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The order matters: once closing is settled, requestExit is not called and the user is not
    // asked a second time.
    if (m_closing || m_form.requestExit()) {
        // A window can be closed more than once on its way out; only the first time stores the
        // place.
        if (!m_placeStored) {
            m_placeStored = true;
            storePlace();
        }
        m_closing = true;
        event->accept();
        return;
    }
    // The form refused, so the window stays open and a later attempt asks again.
    event->ignore();
}
