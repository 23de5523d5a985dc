#pragma once
// The program's texts in the user's language: the catalogue of the system
// locale from the program folder's "translations", and Qt's own for its
// buttons and dialogs. English, the language of the source, needs none.

class QCoreApplication;
class QString;

namespace translations {
// Installs the catalogues for the system locale; returns the language
// installed ("de"), or an empty text when the program stays in English.
QString install(QCoreApplication &app);
} // namespace translations
