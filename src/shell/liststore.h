#pragma once
// The kept lists: both lists of the main window (cells, marks, reasons, a
// download row's own choices) saved in the data folder as "lists.json" soon
// after each change (written beside the window) and at exit, and restored
// at start-up. Rows that were
// being worked on when the program died come back waiting, with the note
// "Interrupted"; the unfinished files of that run (their temporary names are
// saved too) are removed, and nothing else.
//
// The file has a lock of its own: a second program on the same data folder
// reads the lists but never writes over them.

#include "shell/joblist.h"
#include "shell/rowchoices.h"

#include <QHash>
#include <QJsonObject>
#include <QLockFile>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class MainModel;

class ListStore : public QObject
{
    Q_OBJECT
public:
    static inline const QString FileName = QStringLiteral("lists.json");
    static constexpr int Version = 1;
    static inline const QString InterruptedNote = QStringLiteral("Interrupted");

    explicit ListStore(MainModel &model, QObject *parent = nullptr);
    ~ListStore() override;

    // A download row's own choices as the lists keep them, and read back
    // (what is not one of the values taken is dropped).
    static QJsonObject choicesObject(const RowChoices &choices);
    static RowChoices choicesOf(const QJsonObject &object);

    // Which rows are being worked on now (conversion rows by id, download
    // rows by address); asked at each save.
    std::function<QSet<quint64>()> convertingRows;
    std::function<QSet<QString>()> downloadingAddresses;
    // The unfinished files of jobs run by other programs (the encoder):
    // the whole temporary name each writes.
    std::function<QStringList()> unfinishedFiles;
    // What was handed over (files, addresses) and waits for the run to end;
    // kept with the lists, so that a crash loses none of it: the next start
    // puts it in the lists.
    std::function<QStringList()> waitingFiles;
    std::function<QStringList()> waitingAddresses;

    // Reads the kept lists into the model's (empty) lists and from then on
    // saves every change. Returns a message for the user when the file had
    // to be set aside; the lists then start empty.
    QString restore();
    // Saves at once (the program ends, or a test wants the file now).
    bool saveNow();
    // What the timer does: takes the rows and writes them beside the window.
    void saveInBackground();
    // Whether some kept notes were written in another language than the
    // window's now (they read framed as such; rows whose note is made from
    // their own choices may be noted again).
    bool notesInOtherLanguage() const { return !m_foreign.isEmpty(); }
    // The language the program's words are in now ("en", "de").
    static QString wordsLanguage();
    // Whether this program holds the lock and so writes the file.
    bool writes() const { return m_locked; }
    QTimer &saveTimer() { return m_saveSoon; }
    // Something the kept lists hold changed (a job started): saved soon.
    void changed();

private:
    // What a save writes, taken on the window's thread.
    struct Snapshot
    {
        struct Row
        {
            QStringList cells;
            RowMark mark;
            QString note;
            QString noteLanguage; // where it is not the words' language now
            bool running;
            std::optional<RowChoices> choices;
            std::optional<ConversionChoices> own; // a conversion row's
        };
        QList<Row> conversion, download;
        QString language;
        QStringList partials;
        QStringList folders;
        QStringList waitingFiles, waitingAddresses;
    };
    Snapshot snapshot();
    static QJsonObject toJson(const Snapshot &shot);

    MainModel &m_model;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
    bool m_restored = false;
    QTimer m_saveSoon;
    QStringList m_partials; // temporary names handed out in this run
    QStringList m_folders;  // the output folders of this run
    QThreadPool m_writer;
    // Notes kept in another language, as the window shows them (framed),
    // with what was kept and its language: written back as they came.
    QHash<QString, std::pair<QString, QString>> m_foreign;
};
