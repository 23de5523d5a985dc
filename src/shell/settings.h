#pragma once
// The per-user settings store: application "Vornik", section "Datainfo",
// string values. On Linux an INI file under the XDG config home.

#include <QString>

#include <memory>
#include <optional>

class QSettings;

class Settings
{
public:
    // Each read looks at the file anew (a change by another program is
    // seen at once), or, for a short-lived object reading many keys at one
    // moment, all its reads take one look.
    enum Look { EachRead, OneLook };
    Settings() = default;
    explicit Settings(Look look) : m_look(look) {}

    static inline const QString Application = QStringLiteral("Vornik");
    static inline const QString Section = QStringLiteral("Datainfo");
    // The update page's text for which the program last handed over to the
    // updater: the silent check does not hand over again for the same text.
    static inline const QString UpdateAttemptKey = QStringLiteral("UpdateAttempted");

    // The stored text of a key; nullopt when the key is missing or unreadable.
    std::optional<QString> read(const QString &key) const;
    void write(const QString &key, const QString &value);
    void sync();
    // Writes and stores the value at once; false when it could not be stored
    // (an unwritable settings folder).
    bool store(const QString &key, const QString &value);

    // A stored check as a truth value: True or False in any letter case, or
    // a number (0 false, any other number true). Anything else is nullopt.
    static std::optional<bool> parseTruth(const QString &text);
    static QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

private:
    Look m_look = EachRead;
    mutable std::shared_ptr<QSettings> m_looked; // OneLook: the store as looked at
};
