#pragma once
// Options / Output formats...: the user's own output formats. A list on the
// left, the fields of the chosen format on the right, each with the message
// of what is wrong with it. The checks and the store are the core's
// (ownformats); "Save format" stores a format once it passes them, and
// leaving one with changes asks.

#include "convert/ownformats.h"

#include <QDialog>
#include <QMap>

class Dialogs;
class Form1;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class FormatEditor : public QDialog
{
    Q_OBJECT
public:
    FormatEditor(Form1 &form, Dialogs &dialogs, QWidget *parent = nullptr);

    // The fields as they stand, as a format.
    OwnFormat fields() const;
    // Checks the fields and, when they pass, stores the chosen format.
    bool saveFields();
    void createFormat();
    void duplicateFormat();
    void copyBuiltInFormat();
    void deleteFormat();
    void importFormats();
    void exportFormats();
    // The message shown under a field, empty when none.
    QString problemShown(const QString &field) const;

protected:
    void done(int result) override;

private:
    // True when the fields differ from the stored format, or it is new.
    bool hasChanges() const;
    // Asks to save the shown format's changes; false when the user wants to
    // stay with it (its save failed).
    bool settle();
    void showFormat(int index);
    void fillList(int select);
    void showProblems(const QList<ownformats::Problem> &problems);
    void store();
    void fitFields();

    Form1 &m_form;
    Dialogs &m_dialogs;
    ownformats::Book m_book;
    int m_current = -1;
    bool m_unsavedNew = false; // the shown format was made by New or Duplicate and not saved

    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_container = nullptr;
    QComboBox *m_video = nullptr;
    QSpinBox *m_quality = nullptr;
    QSpinBox *m_videoKbps = nullptr;
    QSpinBox *m_maxHeight = nullptr;
    QLineEdit *m_frameRate = nullptr;
    QComboBox *m_audio = nullptr;
    QSpinBox *m_audioKbps = nullptr;
    QSpinBox *m_channels = nullptr;
    QSpinBox *m_atMost = nullptr;
    QCheckBox *m_evenLoudness = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_savedNote = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_delete = nullptr;
    QWidget *m_fieldsBox = nullptr;
    QMap<QString, QLabel *> m_problems;
};
