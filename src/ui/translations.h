#pragma once
// The program's texts in the user's language: the catalogue of the system
// locale from the program folder's "translations", and Qt's own for its
// buttons and dialogs. English, the language of the source, needs none.

class QCoreApplication;
class QString;

namespace translations {
// Installs the catalogues for the system locale; without one for it the
// program stays in English.
void install(QCoreApplication &app);
// An English text that the program's logic keeps (a status, a column
// header), in the user's language; a text the catalogue does not know, such
// as a title or a path, stays as it is.
QString shown(const char *context, const QString &english);
} // namespace translations
