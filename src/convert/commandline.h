#pragma once
// Command lines in the Windows form: one text, split into arguments by the
// rules of the Microsoft C runtime. Quoting with quoteArgument() and splitting
// with splitCommandLine() give back the original argument, whatever it holds.

#include <QString>
#include <QStringList>

namespace commandline {

// The argument in double quotes. A double quote inside is escaped, and
// backslashes that would otherwise escape a quote are doubled.
QString quoteArgument(const QString &argument);

// Splits a command line into arguments by the C runtime's rules: blanks and
// tabs separate words outside quotes; 2n backslashes before a quote give n
// backslashes and toggle quoting; 2n+1 give n backslashes and a literal
// quote; "" inside quotes gives a literal quote; other backslashes are kept.
QStringList splitCommandLine(const QString &line);

// The program's name at the start of a command line and the rest of the
// line, as the system takes them: a name in double quotes runs to the next
// double quote (blanks and backslashes included), otherwise to the first
// blank or tab. The rest starts after the blanks that follow the name.
struct ProgramAndRest
{
    QString program;
    QString rest;
};
ProgramAndRest splitProgram(const QString &line);

} // namespace commandline
