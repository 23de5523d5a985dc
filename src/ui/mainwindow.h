#pragma once
// The main window "Vornik 9": the job list and panel of the current mode,
// the output-format chooser, the output folder, the command column and the
// menus. It shows Form1's model and hands every action to Form1.

#include "ui/rowchoicesmenu.h"
#include "ui/skin.h"

#include <QMainWindow>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <optional>

class Form1;
class JobList;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class JobListView;
enum class PanelField;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Form1 &form, QWidget *parent = nullptr);

    // Client area below the menu bar, in twips.
    static constexpr int ClientWidthTwips = 9630;
    static constexpr int ClientHeightTwips = 6270;

    // Lets the window close without the exit question (after a confirmed
    // exit or a hand-over to the updater).
    void closeNow();

    // The main window's skin (start-up step): all or nothing.
    bool applySkin();
    // Help / About: the open About window, or a new one.
    void showAbout();
    QWidget *aboutWindow() const { return m_about; }
    // Actions / Browse Youtube: the open browser window, or a new one.
    void showBrowser();
    QWidget *browserWindow() const { return m_browser; }
    // Options / Output formats...: the open editor, or a new one.
    void showFormatEditor();
    void showHistory();
    // Actions / Followed...: the open window, or a new one.
    void showFollowed();
    QWidget *followedWindow() const { return m_followed; }
    QWidget *formatEditor() const { return m_formatEditor; }
    // Options / Preferences...: the open window, or a new one.
    void showPreferences();
    QWidget *preferencesWindow() const { return m_preferences; }
    QWidget *historyWindow() const { return m_history; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // No larger than the available screen, and on it.
    void keepWithinScreen();
    // Resizes to `size`, or to the available screen where that is smaller.
    void resizeWithinScreen(QSize size);
    // The window's size and place and the lists' column widths, kept across starts.
    void restorePlace();
    void storePlace();
    void buildCommandColumn(QWidget *client);
    void buildPanels(QWidget *client);
    void buildFrames(QWidget *client);
    void buildMenus();
    void buildStatusLine();
    void nameForScreenReaders();
    void recolour();
    // The chooser's entries: the 27, today's and the user's own formats,
    // each group after a separator.
    void fillChooser();
    // The panel's last row: why the row failed, else the encoder's figures.
    void showLastPanelRow();
    void orderTabs();
    JobListView *buildList(QWidget *client, JobList &list, const char *name);
    // The rows' places in the two queues, and the keys and the dragging
    // that move them (the row menus' entries with a shortcut).
    RowPlace downloadPlace();
    RowPlace conversionPlace();
    void letRowsMove(JobListView *view, const JobList &list, const RowPlace &place, const char *rowMenu);
    // Join...: the selected conversion rows joined into one, its progress
    // shown (Cancel ends it).
    void joinRows(const QList<int> &rows);
    void takeDrops();

    void syncSelection(JobListView *view, const JobList &list);
    void syncPanel(PanelField field);
    void syncMode();
    void syncCommands();
    void syncOptions();
    void syncFolders();
    void syncChooser();

    Form1 &m_form;
    SkinObject m_skin;
    // The desktop's colours while the dark look dresses every window.
    std::optional<QPalette> m_desktopPalette;
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_browser;
    QWidget *m_client = nullptr; // the client area (in a scroll area)
    bool m_fitted = false;       // the first show made room for the client
    bool m_syncing = false;
    bool m_removingRows = false;
    bool m_closing = false;
    bool m_placeStored = false;

    JobListView *m_convertList = nullptr;
    JobListView *m_downloadList = nullptr;
    QGroupBox *m_convertPanel = nullptr;
    QGroupBox *m_downloadPanel = nullptr;
    QGroupBox *m_convertPathFrame = nullptr;
    QGroupBox *m_downloadPathFrame = nullptr;
    QLineEdit *m_convertFolder = nullptr;
    QLineEdit *m_downloadFolder = nullptr;
    QComboBox *m_chooser = nullptr;
    QProgressBar *m_progress = nullptr;
    QHash<int, QLabel *> m_fieldLabels;
    QLabel *m_noteCaption = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_figuresCaption = nullptr;
    QLabel *m_figures = nullptr;
    QPointer<QWidget> m_formatEditor;
    QPointer<QWidget> m_preferences;
    QPointer<QWidget> m_history;
    QPointer<QWidget> m_followed;
    void showOwnWindow(QPointer<QWidget> &window, const std::function<QWidget *()> &make);
    bool m_recolouring = false;

    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_deleteAll = nullptr;
    QPushButton *m_playClip = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_addToConvert = nullptr;
    QPushButton *m_start = nullptr;
    QRadioButton *m_youtube = nullptr;
    QRadioButton *m_convert = nullptr;

    // The menu entries whose state follows the commands' (their rule of
    // the menu table), and the option pairs' entries.
    QList<std::pair<QAction *, int>> m_enabledRules;
    void syncMenuStates();
    QAction *m_optionYes[3] = {};
    QAction *m_optionNo[3] = {};
};
