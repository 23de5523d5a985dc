/*
 * Runs the Preferences dialog, whose controls store their settings as they are changed, so that
 * closing it has nothing left to save. The download choices travel as one DownloadChoices value:
 * fill() puts the stored one into the widgets, fields() reads it back, and apply() checks it,
 * shows the problems and stores what passes. Other settings are written one by one by small
 * handlers, which report a failed write through storedOrSay(). m_filling is raised while code sets
 * the widgets, so that their signals are not taken for the user's. The yt-dlp page is redrawn from
 * the present state by showProgram() and showUpdate().
 */
#include "ui/preferenceswindow.h"

#include "convert/watchedfolders.h"

#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "download/ytdlp.h"
#include "download/ytdlpupdate.h"
#include "shell/awake.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "shell/notifier.h"
#include "shell/outputnames.h"
#include "shell/settings.h"
#include "ui/fieldproblem.h"
#include "ui/wrappedcaptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>


// Builds the pages first, fills them from the stored settings, and connects the download fields to
// apply() last. The model, the updater, whenDone and the watched folders may each be null; their
// controls are then disabled or do nothing. Dialogs is kept by reference or used through it for
// the messages and file choosers, so it has to outlive the window.
PreferencesWindow::PreferencesWindow(Dialogs &dialogs, YtDlpUpdate *update, MainModel *model, QWidget *parent,
                                     WhenDone *whenDone, WatchedFolders *watched)
    : QDialog(parent), m_dialogs(dialogs), m_update(update), m_model(model), m_watched(watched)
{
    setObjectName(QStringLiteral("preferences"));
    setWindowTitle(tr("Preferences"));
    auto *tabs = new QTabWidget(this);

    // The page in four groups, in two columns, so that it fits a small
    // screen (800 x 600) in every language.
    auto *downloads = new QWidget(tabs);
    auto *columns = new QHBoxLayout(downloads);
    auto *leftColumn = new QVBoxLayout;
    auto *rightColumn = new QVBoxLayout;
    columns->addLayout(leftColumn, 1);
    columns->addLayout(rightColumn, 1);
    // Makes a titled box in the given column and returns the form inside it. The variable form
    // below is pointed at one group after another, so a row lands in the group made last before
    // it.
    const auto group = [downloads](QVBoxLayout *column, const QString &title, const char *name) {
        auto *box = new QGroupBox(title, downloads);
        box->setObjectName(QString::fromLatin1(name));
        auto *rows = new QFormLayout(box);
        rows->setRowWrapPolicy(QFormLayout::WrapLongRows);
        column->addWidget(box);
        return rows;
    };
    // The key ties a field to its problem text: it has to be the field name that
    // downloadchoices::check() reports, and m_captions further down uses it too.
    auto withProblem = [&](QWidget *field, const char *key) {
        return fieldWithProblem(field, QString::fromLatin1(key), downloads, m_problems);
    };

    QFormLayout *form = group(leftColumn, tr("Quality and sound"), "qualityGroup");
    m_quality = new QComboBox(downloads);
    named(m_quality, "quality");
    // The visible text is translated while the item's data keeps the plain value, which is what
    // fill() looks up and fields() stores. A value of 720 would read "Up to 720p" and still be
    // stored as 720.
    for (const QString &q : downloadchoices::qualities())
        m_quality->addItem(q == QLatin1String("best") ? tr("Best") : tr("Up to %1p").arg(q), q);
    form->addRow(tr("&Quality:"), m_quality);
    m_compatible = new QCheckBox(tr("Prefer formats every player opens (H.264 + AAC in MP4)"), downloads);
    named(m_compatible, "preferCompatible");
    form->addRow(QString(), m_compatible);
    m_audioOnly = new QCheckBox(tr("Sound only (the converter makes the sound file)"), downloads);
    named(m_audioOnly, "audioOnly");
    form->addRow(QString(), m_audioOnly);
    m_soundLanguage = new QComboBox(downloads);
    named(m_soundLanguage, "soundLanguage");
    // Empty data stands for no preference. As the first item it is also where fill() lands when
    // nothing is stored.
    m_soundLanguage->addItem(tr("The original"), QString());
    // These codes are an offer, not a limit: fill() adds a stored code that is not among them.
    for (const char *code : {"en", "de", "fr", "es", "it", "pt", "nl", "pl", "ru", "uk", "tr", "ar", "hi", "ja", "ko", "zh",
                             "sv", "da", "nb", "fi", "cs", "hu", "el", "he"})
        m_soundLanguage->addItem(downloadchoices::languageName(QString::fromLatin1(code)), QString::fromLatin1(code));
    m_soundLanguage->setToolTip(tr("Where a video comes with its sound in several languages (dubbed), this one is downloaded."));
    form->addRow(tr("Preferred sound lan&guage:"), m_soundLanguage);
    m_allSoundTracks = new QCheckBox(tr("Keep all sound tracks (in one file, each with its language)"), downloads);
    named(m_allSoundTracks, "allSoundTracks");
    form->addRow(QString(), m_allSoundTracks);

    form = group(leftColumn, tr("Subtitles and chapters"), "subtitlesGroup");
    m_subtitles = new QLineEdit(downloads);
    named(m_subtitles, "subtitles");
    m_subtitles->setPlaceholderText(tr("none; languages such as en,de, or all"));
    m_subtitles->setMaxLength(200);
    form->addRow(tr("&Subtitles:"), withProblem(m_subtitles, "subtitles"));
    m_embedSubtitles = new QCheckBox(tr("Put the subtitles into the video as well"), downloads);
    named(m_embedSubtitles, "embedSubtitles");
    form->addRow(QString(), m_embedSubtitles);
    m_embedMetadata = new QCheckBox(tr("Embed the title and other details"), downloads);
    named(m_embedMetadata, "embedMetadata");
    m_embedThumbnail = new QCheckBox(tr("Embed the thumbnail"), downloads);
    named(m_embedThumbnail, "embedThumbnail");
    m_embedChapters = new QCheckBox(tr("Embed the chapters"), downloads);
    named(m_embedChapters, "embedChapters");
    form->addRow(tr("Embed:"), m_embedMetadata);
    form->addRow(QString(), m_embedThumbnail);
    form->addRow(QString(), m_embedChapters);
    m_splitChapters = new QCheckBox(tr("One file per chapter (in a folder named after the video)"), downloads);
    named(m_splitChapters, "splitChapters");
    form->addRow(QString(), m_splitChapters);
    leftColumn->addStretch(1);

    form = group(rightColumn, tr("Network"), "networkGroup");
    auto *cookiesRow = new QWidget(downloads);
    auto *cookiesLine = new QHBoxLayout(cookiesRow);
    cookiesLine->setContentsMargins(0, 0, 0, 0);
    m_cookiesFile = new QLineEdit(cookiesRow);
    named(m_cookiesFile, "cookiesFile");
    m_cookiesFile->setPlaceholderText(tr("none"));
    auto *browse = new QPushButton(tr("&Browse..."), cookiesRow);
    named(browse, "chooseCookies");
    cookiesLine->addWidget(m_cookiesFile, 1);
    cookiesLine->addWidget(browse);
    // Focus given to the row as a whole goes on to its text field, since the row itself is a bare
    // container.
    cookiesRow->setFocusProxy(m_cookiesFile);
    form->addRow(tr("&Cookies file:"), withProblem(cookiesRow, "cookiesFile"));
    m_cookiesBrowser = new QComboBox(downloads);
    named(m_cookiesBrowser, "cookiesBrowser");
    // Empty data means that no browser is used; fields() hands it on as an empty string.
    m_cookiesBrowser->addItem(tr("none"), QString());
    for (const QString &b : downloadchoices::browsers())
        m_cookiesBrowser->addItem(b, b);
    form->addRow(tr("Cookies from b&rowser:"), withProblem(m_cookiesBrowser, "cookiesBrowser"));
    m_rateLimit = new QLineEdit(downloads);
    named(m_rateLimit, "rateLimit");
    m_rateLimit->setPlaceholderText(tr("none; such as 500K or 2M (bytes per second)"));
    m_rateLimit->setMaxLength(20);
    form->addRow(tr("Speed &limit:"), withProblem(m_rateLimit, "rateLimit"));
    m_proxy = new QLineEdit(downloads);
    named(m_proxy, "proxy");
    m_proxy->setPlaceholderText(tr("none; such as http://127.0.0.1:3128"));
    m_proxy->setMaxLength(300);
    form->addRow(tr("&Proxy:"), withProblem(m_proxy, "proxy"));
    m_fragments = new QSpinBox(downloads);
    named(m_fragments, "fragments");
    m_fragments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The spin box clamps to this range, so a stored 0 would be shown as 1, and fields() would
    // then read 1.
    m_fragments->setRange(1, DownloadChoices::MostFragments);
    m_fragments->setToolTip(tr("A video sent in pieces (HLS, DASH) comes faster when several pieces are fetched at once."));
    form->addRow(tr("P&ieces of one video at once:"), m_fragments);
    m_downloadAtOnce = new QSpinBox(downloads);
    named(m_downloadAtOnce, "downloadAtOnce");
    m_downloadAtOnce->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // a number, not a line of text
    m_downloadAtOnce->setRange(1, DownloadQueue::MostAtOnce);
    // Not a part of DownloadChoices: it is read here and stored by its own handler, apart from
    // apply(). The value is set before the connection is made, so opening the window does not
    // write it.
    m_downloadAtOnce->setValue(DownloadQueue::storedAtOnce());
    form->addRow(tr("Download at most (at &once):"), m_downloadAtOnce);
    connect(m_downloadAtOnce, &QSpinBox::valueChanged, this, [this](int n) {
        storedOrSay(DownloadQueue::storeAtOnce(n));
    });

    form = group(rightColumn, tr("Files"), "filesGroup");
    m_archive = new QCheckBox(tr("Remember what was downloaded, and ask before fetching it again"), downloads);
    named(m_archive, "archive");
    form->addRow(QString(), m_archive);
    m_skipEarlier = new QCheckBox(tr("Skip what was downloaded before"), downloads);
    named(m_skipEarlier, "skipEarlier");
    form->addRow(QString(), m_skipEarlier);
    // Made without a text, because showArchive() writes it together with the current count.
    m_clearArchive = new QPushButton(downloads);
    named(m_clearArchive, "clearArchive");
    form->addRow(m_clearArchive);
    rightColumn->addStretch(1);
    tabs->addTab(downloads, tr("Downloads"));

    auto *ytdlp = new QWidget(tabs);
    auto *ytdlpLayout = new QVBoxLayout(ytdlp);
    m_program = new QLabel(ytdlp);
    m_program->setObjectName(QStringLiteral("ytdlpInUse"));
    m_program->setWordWrap(true);
    // Paths, versions and messages from programs are put into this label, so it must not take them
    // for markup.
    m_program->setTextFormat(Qt::PlainText);
    m_program->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_runtime = new QLabel(ytdlp);
    m_runtime->setObjectName(QStringLiteral("ytdlpRuntime"));
    m_runtime->setWordWrap(true);
    m_runtime->setTextFormat(Qt::PlainText);
    m_runtime->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_getYtdlp = new QPushButton(ytdlp);
    named(m_getYtdlp, "getYtdlp");
    m_goBack = new QPushButton(tr("Go back to the previous yt-dlp"), ytdlp);
    named(m_goBack, "previousYtdlp");
    m_cancelUpdate = new QPushButton(tr("Cancel"), ytdlp);
    named(m_cancelUpdate, "cancelYtdlpUpdate");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_getYtdlp);
    buttons->addWidget(m_goBack);
    buttons->addWidget(m_cancelUpdate);
    buttons->addStretch(1);
    m_updateState = new QLabel(ytdlp);
    m_updateState->setObjectName(QStringLiteral("ytdlpUpdateState"));
    m_updateState->setWordWrap(true);
    m_updateState->setTextFormat(Qt::PlainText);
    m_keepCurrent = new QCheckBox(tr("Keep Vornik's yt-dlp current (asks for a newer one at most once a day, at start-up)"), ytdlp);
    named(m_keepCurrent, "keepYtdlpCurrent");
    // Set before the connection, so that showing the present state is not stored as a choice.
    // showProgram() sets it again later, with the signals blocked.
    m_keepCurrent->setChecked(ownytdlp::keepCurrent());
    connect(m_keepCurrent, &QCheckBox::toggled, this, [this](bool on) { storedOrSay(ownytdlp::setKeepCurrent(on)); });
    // The JavaScript runtime yt-dlp is handed: Deno unless chosen here.
    auto *runtime = new QComboBox(ytdlp);
    named(runtime, "ytdlpJsRuntime");
    runtime->addItem(tr("Deno only (sandboxed, as yt-dlp itself uses it)"), QStringLiteral("deno"));
    runtime->addItem(tr("Node, else Deno"), QStringLiteral("node"));
    runtime->addItem(tr("Bun, else Deno"), QStringLiteral("bun"));
    runtime->addItem(tr("QuickJS, else Deno"), QStringLiteral("quickjs"));
    // The first allowed runtime is taken as the chosen one. A name that is not in the box gives -1
    // from findData(), which qMax turns into 0, the Deno entry.
    runtime->setCurrentIndex(qMax(0, runtime->findData(YtDlp::allowedRuntimes().first())));
    connect(runtime, &QComboBox::currentIndexChanged, this, [this, runtime] {
        // The choice decides which runtime is handed to yt-dlp, so the page is read anew after it
        // is stored.
        storedOrSay(YtDlp::chooseRuntime(runtime->currentData().toString()));
        showProgram();
    });
    auto *runtimeRow = new QHBoxLayout;
    auto *runtimeLabel = new QLabel(tr("&JavaScript runtime for YouTube:"), ytdlp);
    runtimeLabel->setBuddy(runtime);
    runtimeRow->addWidget(runtimeLabel);
    runtimeRow->addWidget(runtime, 1);
    auto *choose = new QPushButton(tr("yt-dlp program..."), ytdlp);
    named(choose, "chooseYtdlp");
    auto *advice = new QLabel(tr("Sites change faster than the yt-dlp of a distribution, and YouTube needs a JavaScript "
                                 "runtime. Vornik gets the current yt-dlp with Deno into its data folder through pip "
                                 "(a company mirror in pip.conf or PIP_INDEX_URL is used). A yt-dlp of your own, chosen "
                                 "here, always wins."),
                              ytdlp);
    advice->setWordWrap(true);
    ytdlpLayout->addWidget(m_program);
    ytdlpLayout->addWidget(m_runtime);
    ytdlpLayout->addLayout(buttons);
    ytdlpLayout->addWidget(m_updateState);
    ytdlpLayout->addWidget(m_keepCurrent);
    ytdlpLayout->addLayout(runtimeRow);
    ytdlpLayout->addSpacing(8);
    ytdlpLayout->addWidget(choose, 0, Qt::AlignLeft);
    ytdlpLayout->addWidget(advice);
    ytdlpLayout->addStretch(1);
    tabs->addTab(ytdlp, tr("yt-dlp"));
    if (m_update) {
        // Both signals lead to the same method, which asks the updater for its step and its last
        // line instead of using what the signal carries.
        connect(m_update, &YtDlpUpdate::stepChanged, this, &PreferencesWindow::showUpdate);
        connect(m_update, &YtDlpUpdate::output, this, &PreferencesWindow::showUpdate);
        // The closing sentence is set first and the page redrawn after it. If Vornik's own yt-dlp
        // turns out not to start, showProgram() puts its own message in the sentence's place.
        connect(m_update, &YtDlpUpdate::finished, this, [this](bool, const QString &sentence) {
            m_updateState->setText(sentence);
            showProgram();
        });
    }
    connect(m_getYtdlp, &QPushButton::clicked, this, &PreferencesWindow::getYtDlp);
    connect(m_goBack, &QPushButton::clicked, this, &PreferencesWindow::goBackYtDlp);
    connect(m_cancelUpdate, &QPushButton::clicked, this, [this] {
        if (m_update)
            m_update->cancel();
    });

    auto *conversion = new QWidget(tabs);
    auto *conversionForm = new QFormLayout(conversion);
    m_convertAtOnce = new QSpinBox(conversion);
    named(m_convertAtOnce, "convertAtOnce");
    m_convertAtOnce->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // a number, not a line of text
    // The upper limit comes from the queue and depends on the computer, so a number stored for a
    // larger one is cut down to this range when shown.
    m_convertAtOnce->setRange(1, ConversionQueue::mostJobsAtOnce());
    m_convertAtOnce->setValue(ConversionQueue::storedJobsAtOnce());
    m_convertAtOnce->setToolTip(tr("Each file is one encoder program; this computer has %1 cores.")
                                    .arg(ConversionQueue::mostJobsAtOnce()));
    conversionForm->addRow(tr("Convert at &most (files at once):"), m_convertAtOnce);
    // Downloads and conversions alike: what a new file does to one of the
    // same name that is not the run's own.
    auto *whenExists = new QComboBox(conversion);
    named(whenExists, "whenOutputExists");
    whenExists->addItem(tr("Give the new one a free name, such as \"voice (2).m4a\""), int(WhenExists::FreeName));
    whenExists->addItem(tr("Replace it"), int(WhenExists::Replace));
    whenExists->addItem(tr("Ask"), int(WhenExists::Ask));
    // Set before the handler is connected; the number of the WhenExists value is looked up in the
    // items' data, so their order may change freely.
    whenExists->setCurrentIndex(whenExists->findData(int(NameBook::stored())));
    conversionForm->addRow(tr("When the output file &exists:"), whenExists);
    connect(whenExists, &QComboBox::currentIndexChanged, this, [this, whenExists] {
        storedOrSay(NameBook::store(WhenExists(whenExists->currentData().toInt())));
    });
    // A switch of the model that is stored as it is turned.
    const auto modelSwitch = [this, conversion, conversionForm](const QString &caption, const char *name, bool MainModel::*field,
                                                                const QString &key) {
        auto *box = new QCheckBox(caption, conversion);
        named(box, name);
        // The pointer to member lets one helper serve several flags of the model. Without a model
        // the box shows as on, but disabled, so it cannot be turned.
        box->setChecked(m_model ? m_model->*field : true);
        box->setEnabled(m_model != nullptr);
        conversionForm->addRow(QString(), box);
        // The key is captured by copy, as this handler lives on after the helper's reference
        // parameter has gone.
        connect(box, &QCheckBox::toggled, this, [this, field, key](bool on) {
            if (!m_model)
                return;
            // The model is changed before the store, so the new value holds for this session even
            // where the settings cannot be written.
            m_model->*field = on;
            storedOrSay(Settings().store(key, Settings::truthText(on)));
        });
    };
    // Each call joins a caption to the model's flag and to the settings key of that same flag;
    // mixing two of them would store one switch under another's name.
    modelSwitch(tr("&Copy streams that already fit (no quality lost)"), "copyFitting", &MainModel::copyFitting,
                MainModel::CopyFittingKey);
    modelSwitch(tr("&Replace the original: once the new file is checked and lasts as long, the source goes to the trash"),
                "replaceOriginals", &MainModel::replaceOriginals, MainModel::ReplaceOriginalsKey);
    modelSwitch(tr("A dropped folder keeps its &layout: \"Music/Album 1/01.wav\" becomes \"Album 1/01.mp3\" in the output folder"),
                "keepFolderLayout", &MainModel::keepFolderLayout, MainModel::KeepFolderLayoutKey);
    auto *evenSound = new QCheckBox(tr("Even lou&dness (-16 LUFS) for today's sound formats, where a row does not say otherwise"),
                                    conversion);
    named(evenSound, "soundLoudness");
    // The setting is a text, not a truth value: empty means off, and anything else shows as on.
    evenSound->setChecked(m_model && !m_model->soundLoudness.isEmpty());
    evenSound->setEnabled(m_model != nullptr);
    conversionForm->addRow(QString(), evenSound);
    connect(evenSound, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_model)
            return;
        // Turning the switch on writes "-16" and turning it off writes the empty text. Another
        // stored value stays as it is until the switch is turned.
        m_model->soundLoudness = on ? QStringLiteral("-16") : QString();
        storedOrSay(Settings().store(MainModel::SoundLoudnessKey, m_model->soundLoudness));
    });
    // The watched folders, a switch each: their new media files are
    // converted by themselves.
    auto *watchedBox = new QGroupBox(tr("Watched folders"), conversion);
    named(watchedBox, "watchedGroup");
    auto *watchedLayout = new QVBoxLayout(watchedBox);
    m_watchedList = new QListWidget(watchedBox);
    named(m_watchedList, "watchedFolders");
    m_watchedList->setAccessibleName(tr("Watched folders"));
    // Room for about five lines of text: a font 18 pixels high gives at most 90 pixels. A longer
    // list scrolls, so the page stays low enough for a small screen.
    m_watchedList->setMaximumHeight(fontMetrics().height() * 5);
    watchedLayout->addWidget(m_watchedList);
    auto *watchedButtons = new QHBoxLayout;
    auto *watchFolder = new QPushButton(tr("&Watch a folder..."), watchedBox);
    named(watchFolder, "watchFolder");
    m_stopWatching = new QPushButton(tr("&Stop watching"), watchedBox);
    named(m_stopWatching, "stopWatching");
    watchedButtons->addWidget(watchFolder);
    watchedButtons->addWidget(m_stopWatching);
    watchedButtons->addStretch(1);
    watchedLayout->addLayout(watchedButtons);
    conversionForm->addRow(watchedBox);
    watchFolder->setEnabled(m_watched != nullptr);
    // Needs the model as well as the watched folders, because the formats offered come from the
    // model's chooserEntries. The list is not touched here; it is rebuilt when WatchedFolders says
    // that it changed.
    connect(watchFolder, &QPushButton::clicked, this, [this] {
        if (m_watched && m_model)
            m_watched->askAndAdd(m_dialogs, m_model->chooserEntries);
    });
    // The row number is used as the folder's index, which holds because showWatched() adds the
    // items in the order of folders().
    connect(m_stopWatching, &QPushButton::clicked, this, [this] {
        if (m_watched)
            m_watched->remove(m_watchedList->currentRow());
    });
    // With nothing selected the row is -1, and the button is disabled, so remove() is not asked
    // for a row that does not exist.
    connect(m_watchedList, &QListWidget::currentRowChanged, this,
            [this](int row) { m_stopWatching->setEnabled(m_watched && row >= 0); });
    // itemChanged tells of any change to an item, its flags and its tip included. Without the
    // m_filling test, showWatched() would send these back as switches turned by the user.
    connect(m_watchedList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_watched && !m_filling)
            m_watched->setOn(m_watchedList->row(item), item->checkState() == Qt::Checked);
    });
    if (m_watched)
        connect(m_watched, &WatchedFolders::changed, this, &PreferencesWindow::showWatched);
    // Called once by hand for the first filling. Without watched folders it leaves an empty list
    // and a disabled Stop button.
    showWatched();
    tabs->addTab(conversion, tr("Conversion"));

    // Both pages are built by their own methods, which also make their connections; the tabs are
    // passed as the parent.
    tabs->addTab(afterRunPage(tabs, whenDone), tr("After a run"));
    tabs->addTab(lookPage(tabs), tr("Look"));
    // Connected after setValue() above, so the stored number is not written back while the window
    // is built.
    connect(m_convertAtOnce, &QSpinBox::valueChanged, this, [this](int n) {
        storedOrSay(ConversionQueue::storeJobsAtOnce(n));
    });

    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closePreferences"));
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(tabs, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    whole->addLayout(bottom);

    // Plain names of the checked fields, without the mnemonic marks of their labels, for the
    // message in done(). The keys are those given to withProblem().
    m_captions = {{QStringLiteral("subtitles"), tr("Subtitles")},
                  {QStringLiteral("cookiesFile"), tr("Cookies file")},
                  {QStringLiteral("cookiesBrowser"), tr("Cookies from browser")},
                  {QStringLiteral("rateLimit"), tr("Speed limit")},
                  {QStringLiteral("proxy"), tr("Proxy")}};
    // Comes before the connections to apply() below. m_filling guards later calls as well, but in
    // this order the first filling cannot store anything.
    fill(downloadchoices::load());
    showProgram();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(browse, &QPushButton::clicked, this, &PreferencesWindow::chooseCookiesFile);
    connect(m_clearArchive, &QPushButton::clicked, this, &PreferencesWindow::clearArchive);
    connect(choose, &QPushButton::clicked, this, &PreferencesWindow::chooseProgram);
    // Stored at once: a pick or a switch at once, a typed text when it is done.
    for (QComboBox *box : {m_quality, m_cookiesBrowser, m_soundLanguage})
        connect(box, &QComboBox::currentIndexChanged, this, &PreferencesWindow::apply);
    // Whichever field changes, apply() reads and checks all of them together, so the handlers need
    // not say which one it was.
    connect(m_fragments, &QSpinBox::valueChanged, this, &PreferencesWindow::apply);
    for (QCheckBox *box : {m_compatible, m_audioOnly, m_embedSubtitles, m_embedMetadata, m_embedThumbnail, m_embedChapters, m_archive, m_skipEarlier,
                           m_allSoundTracks, m_splitChapters})
        connect(box, &QCheckBox::toggled, this, &PreferencesWindow::apply);
    // editingFinished comes with Enter or when the field loses the focus. A speed limit of "500K"
    // is therefore checked once, and not as "5", "50" and "500" on the way.
    for (QLineEdit *edit : {m_subtitles, m_cookiesFile, m_rateLimit, m_proxy})
        connect(edit, &QLineEdit::editingFinished, this, &PreferencesWindow::apply);
    aimLabelsAtFields(this);
    // Every page fits a small screen in every language.
    wrapLongCaptions(tabs);
    // The pages' wrapped captions ask for wide rows; the window takes the
    // least it needs (at its first showing) and opens at a size of its own.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // Leaves 40 pixels free in each direction on a screen of 800 x 600. showEvent() enlarges this
    // where the contents need more.
    resize(760, 560);
}

// Settles the window's least size at the first showing and leaves later showings alone, so that a
// size the user has given it is kept.
void PreferencesWindow::showEvent(QShowEvent *event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        setMinimumSize(minimumSizeHint());
        // Takes the larger value for each direction: 760 x 560 with a minimum of 780 x 500 opens
        // at 780 x 560.
        resize(size().expandedTo(minimumSize()));
    }
    QDialog::showEvent(event);
}

// Puts a set of choices into the download fields. Setting a check box or a combo box sends the
// same signal as a user's click, so apply() must be held off: it would read a half-filled form and
// store it over the choices being shown.
void PreferencesWindow::fill(const DownloadChoices &c)
{
    m_filling = true;
    // A value that the box does not offer gives -1, which would leave it blank; qMax turns that
    // into the first item.
    m_quality->setCurrentIndex(qMax(0, m_quality->findData(c.quality)));
    m_compatible->setChecked(c.preferCompatible);
    m_audioOnly->setChecked(c.audioOnly);
    m_subtitles->setText(c.subtitles);
    m_embedSubtitles->setChecked(c.embedSubtitles);
    m_embedMetadata->setChecked(c.embedMetadata);
    m_embedThumbnail->setChecked(c.embedThumbnail);
    m_embedChapters->setChecked(c.embedChapters);
    // Shown with the system's own separators; fields() turns them back, so the stored path keeps
    // forward slashes.
    m_cookiesFile->setText(QDir::toNativeSeparators(c.cookiesFile));
    m_cookiesBrowser->setCurrentIndex(qMax(0, m_cookiesBrowser->findData(c.cookiesBrowser)));
    m_rateLimit->setText(c.rateLimit);
    m_proxy->setText(c.proxy);
    m_archive->setChecked(c.archive);
    m_skipEarlier->setChecked(c.skipEarlier);
    m_fragments->setValue(c.fragments);
    // A stored language outside the built-in list is added to the box. Otherwise "ro", say, would
    // be shown as the original, and the next change of any field would store that in its place.
    if (!c.soundLanguage.isEmpty() && m_soundLanguage->findData(c.soundLanguage) < 0)
        m_soundLanguage->addItem(downloadchoices::languageName(c.soundLanguage), c.soundLanguage);
    m_soundLanguage->setCurrentIndex(qMax(0, m_soundLanguage->findData(c.soundLanguage)));
    m_allSoundTracks->setChecked(c.allSoundTracks);
    m_splitChapters->setChecked(c.splitChapters);
    // Lowered before showArchive(), which sets just a button's text and state and sends nothing to
    // apply().
    m_filling = false;
    showArchive();
}

// The reverse of fill(): collects the download fields into one value and tidies typed text on the
// way. The fields themselves are not rewritten, so the user still sees what was typed.
DownloadChoices PreferencesWindow::fields() const
{
    DownloadChoices c;
    c.quality = m_quality->currentData().toString();
    c.preferCompatible = m_compatible->isChecked();
    c.audioOnly = m_audioOnly->isChecked();
    // Typed as " en, de ", this becomes "en,de": the ends are trimmed first, then the spaces
    // inside are removed.
    c.subtitles = m_subtitles->text().trimmed().remove(QLatin1Char(' '));
    c.embedSubtitles = m_embedSubtitles->isChecked();
    c.embedMetadata = m_embedMetadata->isChecked();
    c.embedThumbnail = m_embedThumbnail->isChecked();
    c.embedChapters = m_embedChapters->isChecked();
    c.cookiesFile = QDir::fromNativeSeparators(m_cookiesFile->text().trimmed());
    c.cookiesBrowser = m_cookiesBrowser->currentData().toString();
    // Capitals make "500k" and "500K" the same value before it is checked.
    c.rateLimit = m_rateLimit->text().trimmed().toUpper();
    c.proxy = m_proxy->text().trimmed();
    c.archive = m_archive->isChecked();
    c.skipEarlier = m_skipEarlier->isChecked();
    c.fragments = m_fragments->value();
    c.soundLanguage = m_soundLanguage->currentData().toString();
    c.allSoundTracks = m_allSoundTracks->isChecked();
    c.splitChapters = m_splitChapters->isChecked();
    return c;
}

// Checks and stores the download choices, and gives true if no field had a problem and the
// settings took them. The signal handlers ignore the result; during a filling it is false and
// nothing is read.
bool PreferencesWindow::apply()
{
    if (m_filling)
        return false;
    const DownloadChoices c = fields();
    const QList<downloadchoices::Problem> problems = downloadchoices::check(c);
    QList<std::pair<QString, QString>> shown;
    // The findings are turned into pairs of key and message, the form that showProblems() takes;
    // its keys find the place beside the right field.
    for (const downloadchoices::Problem &p : problems)
        shown.append({p.field, p.message});
    showProblems(m_problems, shown);
    // The fields that pass are stored, also beside one that does not.
    const bool stored = storedOrSay(downloadchoices::store(downloadchoices::storable(c, downloadchoices::load())));
    // One wrong field is enough for false, even though the fields that passed have been stored.
    return problems.isEmpty() && stored;
}

// Closing by the button, by Escape or by the window frame comes through here, so the message does
// not depend on the way out. It informs and does not hold the window open.
void PreferencesWindow::done(int result)
{
    // A wrong field was not stored: said once, when the window closes.
    QStringList wrong;
    // Looks at the problems still showing, not at a new check. A key that has no caption is named
    // by the key itself.
    for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it)
        if (problemShows(it.value()))
            wrong << m_captions.value(it.key(), it.key());
    if (!wrong.isEmpty())
        m_dialogs.message(tr("These preferences were not stored, because they are not right: %1. The others are stored.")
                              .arg(wrong.join(QStringLiteral(", "))),
                          tr("Preferences"), DialogButtons::Ok, DialogIcon::Exclamation);
    // Called last, so that the message appears while the dialog is still open.
    QDialog::done(result);
}

// Copies the model's options into the three switches, at the start and whenever the model reports
// a change, such as one made in the menu.
void PreferencesWindow::showOptions()
{
    // The old value is kept and put back, so a call that comes during another filling does not end
    // that one's guard too early.
    const bool filling = m_filling;
    m_filling = true;
    // The number is the one afterRunPage() gave each switch. Without a model they are all shown as
    // off.
    for (int pair = 0; pair < 3; ++pair)
        if (m_optionSwitches[pair])
            m_optionSwitches[pair]->setChecked(m_model && m_model->optionYes(pair));
    m_filling = filling;
}

// Takes the same keys as the fields were given, such as "proxy" or "rateLimit".
QString PreferencesWindow::problemShown(const QString &field) const
{
    return problemText(m_problems, field);
}

void PreferencesWindow::chooseCookiesFile()
{
    const QString file = m_dialogs.openFile(tr("Cookies file"), tr("Cookies (Netscape format)|*.txt|All files|*"));
    // A cancelled choice comes back empty and leaves the present file in place.
    if (file.isEmpty())
        return;
    m_cookiesFile->setText(file);
    // Setting the text from code does not send editingFinished, so the new file has to be checked
    // and stored from here.
    apply();
}

// Shows how much is remembered on the button itself, as in "Forget what was downloaded (12)". With
// a count of 0 there is nothing to forget, and the button is disabled.
void PreferencesWindow::showArchive()
{
    const int count = downloadchoices::archiveCount();
    m_clearArchive->setText(tr("Forget what was downloaded (%1)").arg(count));
    m_clearArchive->setEnabled(count > 0);
}

void PreferencesWindow::clearArchive()
{
    if (!m_dialogs.ask(tr("Forget every address that was downloaded?"), tr("Preferences")))
        return;
    if (!downloadchoices::clearArchive())
        m_dialogs.message(tr("The list of what was downloaded could not be removed."), tr("Preferences"), DialogButtons::Ok,
                          DialogIcon::Exclamation);
    // Counted again after a failure too, so the button tells what is really left.
    showArchive();
}

// Takes the outcome of a store that has already been tried, and adds a message if it failed. The
// outcome is passed through unchanged, so that apply() can use it in its own result.
bool PreferencesWindow::storedOrSay(bool stored)
{
    if (!stored)
        m_dialogs.message(tr("The preferences could not be stored in the settings."), tr("Preferences"), DialogButtons::Ok,
                          DialogIcon::Exclamation);
    return stored;
}

void PreferencesWindow::chooseProgram()
{
    const QString chosen = m_dialogs.openFile(tr("yt-dlp program"), tr("Programs|*"));
    if (chosen.isEmpty())
        return;
    // Has a message of its own instead of storedOrSay(), to say that it is the program that was
    // not stored.
    if (!YtDlp::setProgram(chosen))
        m_dialogs.message(tr("The yt-dlp program could not be stored in the settings."), tr("Preferences"),
                          DialogButtons::Ok, DialogIcon::Exclamation);
    // Runs after a failure as well and shows the program that is in use, which need not be the one
    // just picked.
    showProgram();
}

// Redraws the whole yt-dlp page from the state as it is now. It is called after each action that
// can change the program or the runtime, so those callers need not know which parts are affected.
void PreferencesWindow::showProgram()
{
    const ownytdlp::InUse in = ownytdlp::inUse();
    const QString where = QDir::toNativeSeparators(in.program);
    // An empty version means the program cannot be used, and its problem is shown. A negative
    // number of days means that the age is not known and is left out: -1 gives just the version,
    // 12 adds "(12 days old)".
    if (in.version.isEmpty())
        m_program->setText(tr("yt-dlp in use: %1\nIt cannot be used: %2").arg(where, in.problem));
    else if (in.days < 0)
        m_program->setText(tr("yt-dlp in use: %1, version %2").arg(where, in.version));
    else
        m_program->setText(tr("yt-dlp in use: %1, version %2 (%3 days old)").arg(where, in.version).arg(in.days));
    m_runtime->setText(in.runtime.isEmpty()
                           ? tr("YouTube needs a JavaScript runtime (such as Deno) that this yt-dlp can use, and there is "
                                "none. Get the current yt-dlp: it comes with Deno.")
                           : tr("JavaScript runtime: %1 (%2)").arg(in.runtime, QDir::toNativeSeparators(in.runtimePath)));
    const bool running = m_update && m_update->isRunning();
    {
        // Until the user sets it, the switch is on once Vornik's own exists.
        const QSignalBlocker quiet(m_keepCurrent);
        // With its signals blocked, this refresh does not reach setKeepCurrent(), which would
        // store a value that the user has not chosen.
        m_keepCurrent->setChecked(ownytdlp::keepCurrent());
    }
    // Vornik's own that no longer starts is said, and offered anew.
    const bool broken = ownytdlp::exists() && YtDlp::ownIsBroken(ownytdlp::programIn(ownytdlp::folder()));
    // The broken case is asked first, since a broken yt-dlp also exists and would otherwise be
    // offered as an update.
    m_getYtdlp->setText(broken ? tr("Build Vornik's yt-dlp anew") : ownytdlp::exists() ? tr("Update yt-dlp") : tr("Get the current yt-dlp"));
    // Not said during a run, when this label shows the progress of the very build that is to mend
    // it.
    if (broken && !running)
        m_updateState->setText(tr("Vornik's own yt-dlp does not start any more (the system's Python may have changed); "
                                  "until it is built anew, downloads use the one on the PATH where there is one."));
    // Getting a yt-dlp needs the updater object. Going back does not, as goBack() is static, but
    // it too waits until no update is running.
    m_getYtdlp->setEnabled(m_update && !running);
    m_goBack->setEnabled(!running && ownytdlp::previousExists());
    m_cancelUpdate->setVisible(running);
    // Comes last, so that the progress text and the buttons' state during a run have the final
    // word.
    if (running)
        showUpdate();
}

// Follows a running update: its step, its last line of output, and the buttons that fit.
void PreferencesWindow::showUpdate()
{
    // With no run there is just the Cancel button to hide. The text is left alone, so that a
    // closing sentence set by the finished handler is not wiped out.
    if (!m_update || !m_update->isRunning()) {
        m_cancelUpdate->setVisible(false);
        return;
    }
    m_getYtdlp->setEnabled(false);
    m_goBack->setEnabled(false);
    m_cancelUpdate->setVisible(true);
    const QString line = m_update->lastLine();
    // The step stands on the first line and the program's latest output below it; without output
    // yet, the step stands alone.
    m_updateState->setText(line.isEmpty() ? m_update->stepText() + QStringLiteral("...")
                                          : m_update->stepText() + QStringLiteral("...\n") + line);
}

void PreferencesWindow::getYtDlp()
{
    // One updater serves the window, so a second click during a run is ignored.
    if (!m_update || m_update->isRunning())
        return;
    // The sentence of an earlier run is removed before the new one starts and writes its own.
    m_updateState->clear();
    m_update->start();
    // Called after start(), so that it finds the update running and switches the buttons over to
    // Cancel.
    showProgram();
}

void PreferencesWindow::goBackYtDlp()
{
    // The answer is the problem in words, and an empty one means that it worked.
    const QString problem = YtDlpUpdate::goBack();
    if (!problem.isEmpty())
        m_updateState->setText(problem);
    else
        m_updateState->setText(tr("The previous yt-dlp is in use again."));
    // The program in use may now be another one. This also decides anew whether there is still a
    // previous one to go back to.
    showProgram();
}

// Rebuilds the list from the watched folders instead of changing single rows, so that row numbers
// and folder indexes stay the same.
void PreferencesWindow::showWatched()
{
    m_filling = true;
    // Read before clear(), which drops the selection.
    const int current = m_watchedList->currentRow();
    m_watchedList->clear();
    const QList<WatchedFolder> folders = m_watched ? m_watched->folders() : QList<WatchedFolder>();
    for (const WatchedFolder &w : folders) {
        // Given the list as its parent, the item is added at the end and owned by the list. It is
        // already in place when its flags and check are set below, so those changes do send
        // itemChanged.
        auto *item = new QListWidgetItem(tr("%1 to %2 in %3")
                                             .arg(QDir::toNativeSeparators(w.folder), w.format, QDir::toNativeSeparators(w.output)),
                                         m_watchedList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(w.on ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(item->text());
    }
    // Keeps the selection near its old place: with the last of three rows removed, row 2 becomes
    // min(2, 1) = 1. An empty list gives -1, which selects nothing.
    m_watchedList->setCurrentRow(qMin(current, m_watchedList->count() - 1));
    // Set by hand as well, because currentRowChanged is not sent when the row was -1 and stays -1,
    // as at the first filling.
    m_stopWatching->setEnabled(m_watched && m_watchedList->currentRow() >= 0);
    m_filling = false;
}
