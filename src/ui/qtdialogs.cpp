/*
 * Puts the program's messages, questions and file choices to the user through modal Qt dialogs and
 * hands the answers back as plain values. Message boxes get their caption, text and place in front
 * from dress(), and both file openers run through chooseFiles(). Where an input or a choice is
 * cancelled, nullopt, -1 or an empty text or list comes back. While automation is enabled,
 * messages and typed or listed questions return at once without a window. The file and folder
 * dialogs keep the last used folder in the settings between calls.
 */
#include "ui/qtdialogs.h"

#include "shell/automation.h"
#include "shell/settings.h"
#include "ui/translations.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

void QtDialogs::dress(QMessageBox &box, const QString &caption, const QString &text) const
{
    box.setWindowTitle(caption);
    // A box with an owner already stays above that window, so the flag is set only without one. It
    // has to be set before the box is shown, as changing window flags hides a visible window.
    if (m_inFront && !m_owner)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // What a page or server said is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

DialogAnswer QtDialogs::message(const QString &text, const QString &caption, DialogButtons buttons, DialogIcon icon)
{
    // Automation must not stop in exec(), so the text goes to the log and the agreeing answer
    // comes back at once.
    if (automation::enabled()) {
        automation::log(QStringLiteral("message [") + caption + QStringLiteral("] ") + text);
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    // m_owner is a QPointer: once the owner window is destroyed it reads as null, and the box
    // opens without a parent instead of on a dangling one.
    QMessageBox box(m_owner);
    dress(box, caption, text);
    switch (icon) {
    case DialogIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case DialogIcon::Information: box.setIcon(QMessageBox::Information); break;
    case DialogIcon::Question: box.setIcon(QMessageBox::Question); break;
    case DialogIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case DialogIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (buttons == DialogButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the box counts as No, since Qt takes the lone No button as the escape
        // button; Enter presses Yes, the default.
        return box.exec() == QMessageBox::Yes ? DialogAnswer::Yes : DialogAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return DialogAnswer::Ok;
}

Dialogs::Pressed QtDialogs::askWithButtons(const QString &text, const QString &caption, const QStringList &buttons,
                                           const QString &checkBox)
{
    if (automation::enabled()) {
        automation::log(QStringLiteral("question [") + caption + QStringLiteral("] ") + text);
        return {0, false};
    }
    QMessageBox box(m_owner);
    dress(box, caption, text);
    box.setIcon(QMessageBox::Question);
    QList<QAbstractButton *> made;
    for (const QString &caption : buttons)
        made << box.addButton(caption, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (!made.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(made.first()));
    QCheckBox *tick = checkBox.isEmpty() ? nullptr : new QCheckBox(checkBox, &box);
    if (tick)
        box.setCheckBox(tick);
    // Escape and closing the box answer nothing (-1), as the caller takes it.
    QAbstractButton *none = box.addButton(QMessageBox::Cancel);
    // A hidden Cancel is needed as the escape button: Qt ignores Escape when it finds none, and
    // would take a single button for it, answering 0. Cancel is not in `made`, so indexOf gives
    // -1.
    none->hide();
    box.setEscapeButton(none);
    box.exec();
    return {int(made.indexOf(box.clickedButton())), tick && tick->isChecked()};
}

std::optional<QString> QtDialogs::prompt(const QString &text, const QString &caption, const QString &defaultText)
{
    if (automation::enabled())
        return std::nullopt;
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, caption, text, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

namespace {
// In the box of several lines, Enter accepts it as in a box of one line;
// Shift+Enter starts a new line, and pasted lines stay lines.
class EnterAccepts : public QObject
{
public:
    // The dialog is both parent and target, so the filter is deleted with it and does not outlive
    // m_dialog.
    EnterAccepts(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Key_Return is the main key and Key_Enter the one on the keypad. Other modifiers,
            // such as Ctrl, accept as well.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
                m_dialog->accept();
                // Swallows the key, so the edit does not add a line break to the text being
                // accepted.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_dialog;
};
} // namespace

std::optional<QString> QtDialogs::promptLines(const QString &text, const QString &caption, const QString &defaultText)
{
    if (automation::enabled())
        return std::nullopt;
    QInputDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("promptLines"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(text);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(defaultText);
    // Room for a whole address of today, and a few of them.
    dialog.resize(qMax(dialog.sizeHint().width(), dialog.fontMetrics().horizontalAdvance(QLatin1Char('x')) * 80),
                  dialog.sizeHint().height());
    if (QPlainTextEdit *lines = dialog.findChild<QPlainTextEdit *>())
        lines->installEventFilter(new EnterAccepts(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<int> QtDialogs::choose(const QString &text, const QString &caption, const QStringList &items, int current)
{
    // An empty list has no index to offer, and the qBound below needs a highest index of at least
    // 0.
    if (automation::enabled() || items.isEmpty())
        return std::nullopt;
    bool ok = false;
    // A `current` outside the list is drawn in: with 3 items, -1 offers the first and 7 the last.
    // The list cannot be edited, so the answer is one of the items.
    const QString answer = QInputDialog::getItem(m_owner, caption, text, items, qBound(0, current, int(items.size()) - 1), false, &ok);
    if (!ok)
        return std::nullopt;
    return int(items.indexOf(answer));
}

namespace {
// The names of the file kinds in the program's open dialogs, shown in the
// user's language.
[[maybe_unused]] const char *const FileKinds[] = {
    QT_TRANSLATE_NOOP("FileFilter", "All Supported Media Files"),
    QT_TRANSLATE_NOOP("FileFilter", "Flash Files (*.flv)"),
    QT_TRANSLATE_NOOP("FileFilter", "AVI Files (*.avi)"),
    QT_TRANSLATE_NOOP("FileFilter", "MPEG Files (*.mpeg)"),
    QT_TRANSLATE_NOOP("FileFilter", "VCD Files (*.dat)"),
    QT_TRANSLATE_NOOP("FileFilter", "Windows Media Files (*.asf *.wmv)"),
    QT_TRANSLATE_NOOP("FileFilter", "QuickTime Files (*.mov *.qt)"),
    QT_TRANSLATE_NOOP("FileFilter", "MP4/3GP Files (*.mp4 *.3gp)"),
    QT_TRANSLATE_NOOP("FileFilter", "MP3 Files (*.mp3)"),
    QT_TRANSLATE_NOOP("FileFilter", "WAV Files (*.wav)"),
    QT_TRANSLATE_NOOP("FileFilter", "All Files (*.*)"),
};
} // namespace

// Takes the pieces in pairs: untranslated, "MP4/3GP Files (*.mp4 *.3gp)|*.mp4;*.3gp" gives
// "MP4/3GP Files (*.mp4 *.3gp) (*.mp4 *.3gp)", where Qt reads the last brackets as the patterns. A
// piece without a partner, such as the empty one after a closing "|", is left out.
QStringList QtDialogs::nameFilters(const QString &filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = translations::shown("FileFilter", parts[i].trimmed());
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

QString QtDialogs::openFile(const QString &title, const QString &filter)
{
    // value(0) gives an empty string for the empty list of a cancelled dialog, where first() would
    // fail.
    return chooseFiles(title, filter, QFileDialog::ExistingFile).value(0);
}

QStringList QtDialogs::openFiles(const QString &title, const QString &filter)
{
    return chooseFiles(title, filter, QFileDialog::ExistingFiles);
}

namespace {
// The folder a dialog opens in: the one last used for that purpose (kept in
// the settings at once), or the home folder; never the working folder.
QString startFolder(const QString &key)
{
    const QString stored = Settings().read(key).value_or(QString());
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : QDir::homePath();
}
void rememberFolder(const QString &key, const QString &folder)
{
    // An empty folder comes from a cancelled dialog and leaves the stored one as it was.
    if (!folder.isEmpty())
        Settings().store(key, folder);
}
} // namespace

// `mode` is a QFileDialog::FileMode passed as int, since the header does not bring in QFileDialog.
QStringList QtDialogs::chooseFiles(const QString &title, const QString &filter, int mode)
{
    QFileDialog dialog(m_owner, title, startFolder(QStringLiteral("LastOpenFolder")));
    dialog.setFileMode(static_cast<QFileDialog::FileMode>(mode));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The descriptions already name their patterns; Qt need not repeat them.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(nameFilters(filter));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files;
    for (const QString &file : dialog.selectedFiles())
        files << QDir::toNativeSeparators(file);
    if (!files.isEmpty())
        rememberFolder(QStringLiteral("LastOpenFolder"), QFileInfo(files.first()).absolutePath());
    return files;
}

QString QtDialogs::saveFile(const QString &title, const QString &filter, const QString &suggestedName)
{
    QFileDialog dialog(m_owner, title, startFolder(QStringLiteral("LastOpenFolder")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(nameFilters(filter));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = QDir::toNativeSeparators(dialog.selectedFiles().first());
    // Saving and opening share one key, so each starts where the other last ended.
    rememberFolder(QStringLiteral("LastOpenFolder"), QFileInfo(file).absolutePath());
    return file;
}

QString QtDialogs::browseFolder(const QString &text, const QString &startIn)
{
    // A `startIn` that is no existing folder is passed over for the last browsed one, which has a
    // key apart from the file dialogs'.
    const QString start = !startIn.isEmpty() && QFileInfo(startIn).isDir() ? startIn : startFolder(QStringLiteral("LastBrowseFolder"));
    const QString folder = QFileDialog::getExistingDirectory(m_owner, text, start, QFileDialog::ShowDirsOnly);
    rememberFolder(QStringLiteral("LastBrowseFolder"), folder);
    return folder;
}
