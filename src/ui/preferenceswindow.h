#pragma once
// Options / Preferences...: the choices about downloads (quality, sound
// only, subtitles, what is embedded, cookies, speed limit, proxy, the memory
// of what was fetched, how many at once), the yt-dlp program in use (Vornik's
// own, got, updated and taken back here) and how
// many files are converted at once, and what happens after a run. Each change that
// passes its check is stored at once; the checks and the store are the
// core's (downloadchoices).

#include "download/downloadchoices.h"

#include <QDialog>
#include <functional>
#include <QMap>

class Dialogs;
class MainModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class YtDlpUpdate;
class WhenDone;
class WatchedFolders;
class QListWidget;

class PreferencesWindow : public QDialog
{
    Q_OBJECT
public:
    // `update`: Vornik's own yt-dlp's update, which outlives the window.
    // `model`: the main window's, whose Options the page "After a run" shows.
    // `whenDone`: what happens when the runs end, shown and chosen on that page.
    // `watched`: the watched folders, listed on the page Conversion with a
    // switch each.
    PreferencesWindow(Dialogs &dialogs, YtDlpUpdate *update = nullptr, MainModel *model = nullptr, QWidget *parent = nullptr,
                      WhenDone *whenDone = nullptr, WatchedFolders *watched = nullptr);

    // The look chosen on the page Look (stored at once) is applied by this.
    std::function<void()> lookChanged;

    // The fields as they stand.
    DownloadChoices fields() const;
    // Checks the fields and stores them when they pass; the message under
    // each field that did not.
    bool apply();
    QString problemShown(const QString &field) const;
    void chooseCookiesFile();
    void clearArchive();
    void chooseProgram();
    // "Get the current yt-dlp" / "Update yt-dlp", "Go back to the previous yt-dlp".
    void getYtDlp();
    void goBackYtDlp();

protected:
    void done(int result) override;
    // At the first showing, once the pages are laid out: the least size the
    // window needs, and a size of its own within a small screen.
    void showEvent(QShowEvent *event) override;

private:
    // The pages "After a run" and "Look" (preferencespages.cpp).
    QWidget *afterRunPage(QWidget *parent, WhenDone *whenDone);
    QWidget *lookPage(QWidget *parent);
    static QWidget *named(QWidget *w, const char *name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    bool m_shownOnce = false;
    void fill(const DownloadChoices &c);
    void showProgram();
    void showUpdate();
    void showArchive();
    void showOptions();
    // Says so where a setting could not be stored; `stored` passes through.
    bool storedOrSay(bool stored);
    // The watched folders as the list shows them, a switch each.
    void showWatched();

    Dialogs &m_dialogs;
    bool m_filling = false;
    QComboBox *m_quality = nullptr;
    QCheckBox *m_compatible = nullptr;
    QCheckBox *m_audioOnly = nullptr;
    QLineEdit *m_subtitles = nullptr;
    QCheckBox *m_embedSubtitles = nullptr;
    QCheckBox *m_embedMetadata = nullptr;
    QCheckBox *m_embedThumbnail = nullptr;
    QCheckBox *m_embedChapters = nullptr;
    QLineEdit *m_cookiesFile = nullptr;
    QComboBox *m_cookiesBrowser = nullptr;
    QLineEdit *m_rateLimit = nullptr;
    QLineEdit *m_proxy = nullptr;
    QCheckBox *m_skipEarlier = nullptr;
    QCheckBox *m_archive = nullptr;
    QSpinBox *m_fragments = nullptr;
    QComboBox *m_soundLanguage = nullptr;
    QCheckBox *m_allSoundTracks = nullptr;
    QCheckBox *m_splitChapters = nullptr;
    QPushButton *m_clearArchive = nullptr;
    YtDlpUpdate *m_update = nullptr;
    MainModel *m_model = nullptr;
    QCheckBox *m_optionSwitches[3] = {};
    QLabel *m_program = nullptr;
    QLabel *m_runtime = nullptr;
    QLabel *m_updateState = nullptr;
    QPushButton *m_getYtdlp = nullptr;
    QPushButton *m_goBack = nullptr;
    QPushButton *m_cancelUpdate = nullptr;
    QCheckBox *m_keepCurrent = nullptr;
    QSpinBox *m_convertAtOnce = nullptr;
    QSpinBox *m_downloadAtOnce = nullptr;
    WatchedFolders *m_watched = nullptr;
    QListWidget *m_watchedList = nullptr;
    QPushButton *m_stopWatching = nullptr;
    QMap<QString, QLabel *> m_problems;
    QMap<QString, QString> m_captions; // field key -> its caption, without "&" and ":"
};
