#pragma once
// The names of the files a run writes. A file that is not this run's is
// never replaced unasked: by default a new file whose name is taken gets
// the next free one ("voice (2).m4a"); the user may choose to replace such
// files or to be asked. A name handed to one download or conversion is
// reserved until no run goes on any more, so two files of a run never get
// one name, whatever their order of finishing. While a run goes on, a name
// is also held for the other Vornik programs of the user: a mark named
// after the path in the private runtime folder, locked while held, so that
// another program writing into the same folder at the same time takes the
// next free name and neither file is lost (a program that crashed holds
// nothing).

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

enum class WhenExists { FreeName, Replace, Ask };
// The answer to the question under "ask" for one file that exists.
enum class ExistsChoice { KeepBoth, Replace, Skip };

class NameBook
{
public:
    NameBook() = default;
    ~NameBook();
    NameBook(const NameBook &) = delete;
    NameBook &operator=(const NameBook &) = delete;

    // The stored choice (setting "WhenOutputExists": "free", "replace" or
    // "ask"); a free name where nothing or something unknown is stored.
    static WhenExists stored();
    static bool store(WhenExists when);
    static inline const QString Key = QStringLiteral("WhenOutputExists");

    // What happens to an existing file of another run; read at each claim.
    std::function<WhenExists()> when;
    // Asked under "ask" about `path`: keep both (the new file takes a free
    // name, about which nothing more is asked), replace it, or skip the job;
    // `forAll` holds the answer for the rest of the runs. Unset: a free name.
    struct Answer
    {
        ExistsChoice choice = ExistsChoice::KeepBoth;
        bool forAll = false;
    };
    std::function<Answer(const QString &path)> askExisting;
    // Whether the last claim came back empty because the user chose to skip.
    bool skipped() const { return m_skipped; }

    // The first of candidate(1), candidate(2), ... that is free for
    // `owner`: reserved by no other owner, never `source` itself (the file
    // being converted), and, unless replacing is chosen or allowed, no
    // file that exists. While a run goes on, it is reserved for `owner` (a
    // download's address or a conversion row) until the runs end; the
    // owner's earlier claims go. `alsoTaken` passes over names the caller
    // knows to be taken (another row's file).
    QString claim(const QString &owner, const std::function<QString(int n)> &candidate, const QString &source = {},
                  const std::function<bool(const QString &)> &alsoTaken = {});
    void release(const QString &owner);

    // A run of downloads or conversions starts and ends: the reservations
    // last until the last run that goes on has ended.
    void beginRun() { ++m_runs; }
    void endRun();
    int reservations() const { return int(m_byPath.size()); }

    // A run's hold on the names it hands out: taken at its start and let
    // go at its end, each once however often either is asked.
    class Hold
    {
    public:
        explicit Hold(NameBook &book) : m_book(book) {}
        void set(bool hold)
        {
            if (hold == m_held)
                return;
            m_held = hold;
            if (hold)
                m_book.beginRun();
            else
                m_book.endRun();
        }

    private:
        NameBook &m_book;
        bool m_held = false;
    };

private:
    static QString keyOf(const QString &path);
    // Holds `path` for the other programs; false where another holds it.
    bool holdForOthers(const QString &key, const QString &owner);
    // Lets go of the names held for `owner` (of all, where empty).
    void letGoForOthers(const QString &owner);
    struct Held
    {
        QString owner;
        QString mark;
        qintptr handle = -1;
    };
    QHash<QString, QString> m_byPath; // path key -> owner
    QHash<QString, Held> m_held;      // path key -> its mark, for the other programs
    int m_runs = 0;
    std::optional<ExistsChoice> m_forAll; // "Do this for all", until the runs end
    bool m_skipped = false;
};
