/*
 * Builds quoted arguments and takes command lines apart in single passes from left to right,
 * sharing no state. Quoting and splitting both count a run of backslashes and settle its meaning
 * only at the character after it. Cutting off the program's name gives backslashes no special
 * meaning.
 */
#include "convert/commandline.h"

namespace commandline {

QString quoteArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // With a\"b one backslash is pending, so three are written: they read back as one
            // backslash and a literal quote.
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            quoted += c;
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
            quoted += c;
        }
        backslashes = 0;
    }
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

QStringList splitCommandLine(const QString &line)
{
    QStringList words;
    QString word;
    // Kept apart from the word's text, so that "" yields an empty argument while repeated blanks
    // yield none.
    bool inWord = false;
    bool inQuotes = false;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\')) {
            qsizetype count = 0;
            while (i < n && line[i] == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            if (i < n && line[i] == QLatin1Char('"')) {
                word += QString(count / 2, QLatin1Char('\\'));
                if (count % 2 == 1)
                    word += QLatin1Char('"');
                else
                    inQuotes = !inQuotes;
            } else {
                word += QString(count, QLatin1Char('\\'));
                // Steps back because the loop's own increment would skip the character that ended
                // the run.
                --i;
            }
            inWord = true;
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (inQuotes && i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                word += QLatin1Char('"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            inWord = true;
            continue;
        }
        if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord)
        words << word;
    return words;
}

ProgramAndRest splitProgram(const QString &line)
{
    ProgramAndRest result;
    qsizetype end = 0;
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        // A length of -1 takes everything to the end, so an unclosed quote leaves the rest empty.
        result.program = line.mid(1, close < 0 ? -1 : close - 1);
        end = close < 0 ? line.size() : close + 1;
    } else {
        while (end < line.size() && line[end] != QLatin1Char(' ') && line[end] != QLatin1Char('\t'))
            ++end;
        result.program = line.left(end);
    }
    while (end < line.size() && (line[end] == QLatin1Char(' ') || line[end] == QLatin1Char('\t')))
        ++end;
    result.rest = line.mid(end);
    return result;
}

} // namespace commandline
