/*
 * Edits a book of output formats, with the list on the left and the chosen format's fields on the
 * right. showFormat() fills the fields from the book and fields() reads them back; a difference
 * between the two means unsaved changes. The list mirrors the book row for row and m_current
 * indexes both, so fillList() must follow whenever entries come or go. Switching, creating,
 * copying, importing and closing first pass through settle(), which can refuse. store() hands the
 * whole book to the form.
 */
#include "ui/formateditor.h"

#include "app/form1.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "ui/fieldproblem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Only marked for translation here; tr() looks it up where it is used, so the context must stay
// the class's name.
const char *const FormatFilter = QT_TRANSLATE_NOOP("FormatEditor", "Output formats (*.json)|*.json");

// The shown name is for reading only; the raw value travels as item data, which choose() and
// fields() work with.
QComboBox *choices(QWidget *parent, const QStringList &values, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const QString &value : values)
        box->addItem(ownformats::shownName(value), value);
    return box;
}

// 0 stands for "not given": it is the minimum, and a spin box shows its special text there instead
// of the number and suffix.
QSpinBox *number(QWidget *parent, int maximum, const QString &special, const QString &suffix, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setSpecialValueText(special);
    box->setSuffix(suffix);
    return box;
}

void choose(QComboBox *box, const QString &value)
{
    // findData() gives -1 for an unknown value, which becomes 0, the first entry.
    box->setCurrentIndex(qMax(0, box->findData(value)));
}

} // namespace

FormatEditor::FormatEditor(Form1 &form, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_form(form), m_dialogs(dialogs), m_book(form.ownFormats())
{
    setObjectName(QStringLiteral("formatEditor"));
    setWindowTitle(tr("Output formats"));

    auto *left = new QVBoxLayout;
    auto *caption = new QLabel(tr("Your own formats (shown after the built-in ones):"), this);
    left->addWidget(caption);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("formatList"));
    left->addWidget(m_list, 1);
    auto *listButtons = new QHBoxLayout;
    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default unless told otherwise, and would take Enter when
        // focused; here Enter is left to the save button.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *create = button(tr("Ne&w"), "newFormat");
    m_duplicate = button(tr("D&uplicate"), "duplicateFormat");
    m_delete = button(tr("&Delete"), "deleteFormat");
    for (QPushButton *b : {create, m_duplicate, m_delete})
        listButtons->addWidget(b);
    left->addLayout(listButtons);
    // A built-in format of today as the start of one's own.
    QPushButton *copyBuiltIn = button(tr("Co&py to my formats..."), "copyBuiltIn");
    left->addWidget(copyBuiltIn);
    connect(copyBuiltIn, &QPushButton::clicked, this, &FormatEditor::copyBuiltInFormat);
    auto *fileButtons = new QHBoxLayout;
    QPushButton *import = button(tr("&Import..."), "importFormats");
    QPushButton *exportButton = button(tr("&Export..."), "exportFormats");
    fileButtons->addWidget(import);
    fileButtons->addWidget(exportButton);
    left->addLayout(fileButtons);

    m_fieldsBox = new QWidget(this);
    auto *layout = new QFormLayout(m_fieldsBox);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // The key must equal the field name that ownformats::Problem carries, or the message finds no
    // label.
    auto row = [this, layout](const QString &label, QWidget *field, const char *key) {
        layout->addRow(label, fieldWithProblem(field, QString::fromLatin1(key), m_fieldsBox, m_problems));
    };
    m_name = new QLineEdit(m_fieldsBox);
    m_name->setObjectName(QStringLiteral("formatName"));
    m_name->setMaxLength(200);
    row(tr("&Name:"), m_name, "name");
    m_container = choices(m_fieldsBox, ownformats::containers(), "formatContainer");
    row(tr("&Container:"), m_container, "container");
    m_video = choices(m_fieldsBox, ownformats::videoCodecs(), "formatVideo");
    row(tr("&Video codec:"), m_video, "video");
    m_quality = number(m_fieldsBox, 99, tr("the codec's usual"), QString(), "formatQuality");
    m_quality->setToolTip(tr("Constant quality (CRF): lower is better and larger."));
    row(tr("&Quality (CRF):"), m_quality, "quality");
    m_videoKbps = number(m_fieldsBox, 999999, tr("none (quality decides)"), tr(" kbit/s"), "formatVideoKbps");
    row(tr("Video &bitrate:"), m_videoKbps, "videoKbps");
    m_maxHeight = number(m_fieldsBox, 99999, tr("as the source"), tr(" lines"), "formatMaxHeight");
    m_maxHeight->setToolTip(tr("Larger pictures are made smaller, keeping their shape; smaller ones are never enlarged."));
    row(tr("&Height at most:"), m_maxHeight, "maxHeight");
    m_frameRate = new QLineEdit(m_fieldsBox);
    m_frameRate->setObjectName(QStringLiteral("formatFrameRate"));
    m_frameRate->setPlaceholderText(tr("as the source"));
    m_frameRate->setMaxLength(20);
    row(tr("&Frame rate:"), m_frameRate, "frameRate");
    m_audio = choices(m_fieldsBox, ownformats::audioCodecs(), "formatAudio");
    row(tr("&Audio codec:"), m_audio, "audio");
    m_audioKbps = number(m_fieldsBox, 9999, tr("the codec's usual"), tr(" kbit/s"), "formatAudioKbps");
    row(tr("Audio bi&trate:"), m_audioKbps, "audioKbps");
    m_channels = number(m_fieldsBox, 99, tr("as the source"), QString(), "formatChannels");
    row(tr("Channe&ls:"), m_channels, "channels");
    m_atMost = number(m_fieldsBox, 100000, tr("any size"), tr(" MB"), "formatAtMost");
    m_atMost->setToolTip(tr("Each file fits in this size (1 MB = 1,000,000 bytes): two passes, a smaller picture where "
                            "the rate is too low for it."));
    row(tr("Si&ze at most:"), m_atMost, "atMostMB");
    m_evenLoudness = new QCheckBox(tr("Even loudness (-16 LUFS)"), m_fieldsBox);
    m_evenLoudness->setObjectName(QStringLiteral("formatEvenLoudness"));
    row(QString(), m_evenLoudness, "evenLoudness");
    m_save = new QPushButton(tr("&Save format"), m_fieldsBox);
    m_save->setObjectName(QStringLiteral("saveFormat"));
    m_save->setDefault(true);
    layout->addRow(QString(), m_save);
    m_savedNote = new QLabel(m_fieldsBox);
    m_savedNote->setObjectName(QStringLiteral("savedNote"));
    m_savedNote->setWordWrap(true);
    m_savedNote->setTextFormat(Qt::PlainText);
    layout->addRow(QString(), m_savedNote);
    // What was said about the last save goes with the next change.
    for (QComboBox *box : {m_container, m_video, m_audio})
        connect(box, &QComboBox::currentIndexChanged, m_savedNote, &QLabel::clear);
    for (QSpinBox *box : {m_quality, m_videoKbps, m_maxHeight, m_audioKbps, m_channels, m_atMost})
        connect(box, &QSpinBox::valueChanged, m_savedNote, &QLabel::clear);
    connect(m_evenLoudness, &QCheckBox::toggled, m_savedNote, &QLabel::clear);
    for (QLineEdit *edit : {m_name, m_frameRate})
        connect(edit, &QLineEdit::textEdited, m_savedNote, &QLabel::clear);

    auto *close = button(tr("Close"), "closeFormats");
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addWidget(m_fieldsBox, 3);
    auto *whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    whole->addLayout(bottom);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int wanted) {
        // Another format is shown once the changes of this one are settled.
        if (wanted == m_current)
            return;
        // The list has already moved when this runs, so a refusal puts its row back, with signals
        // blocked to keep this handler from being entered again.
        if (!settle()) {
            const QSignalBlocker block(m_list);
            m_list->setCurrentRow(m_current);
            return;
        }
        // settle() may have dropped a new format and selected another row. Say row 3 of four is
        // new and row 1 is clicked: after the removal row 2 is selected, so row 1 has to be chosen
        // again.
        if (m_list->currentRow() != wanted && wanted < m_list->count())
            m_list->setCurrentRow(wanted);
        showFormat(m_list->currentRow());
    });
    connect(create, &QPushButton::clicked, this, &FormatEditor::createFormat);
    connect(m_duplicate, &QPushButton::clicked, this, &FormatEditor::duplicateFormat);
    connect(m_delete, &QPushButton::clicked, this, &FormatEditor::deleteFormat);
    connect(import, &QPushButton::clicked, this, &FormatEditor::importFormats);
    connect(exportButton, &QPushButton::clicked, this, &FormatEditor::exportFormats);
    connect(m_save, &QPushButton::clicked, this, &FormatEditor::saveFields);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Fields that mean nothing for the chosen codecs are greyed.
    for (QComboBox *box : {m_video, m_audio})
        connect(box, &QComboBox::currentIndexChanged, this, &FormatEditor::fitFields);

    // Comes after all widgets and connections, since showFormat() touches every field. -1 leaves
    // them empty and disabled.
    fillList(m_book.formats().isEmpty() ? -1 : 0);
    resize(760, 480);
    aimLabelsAtFields(this);
}

void FormatEditor::fillList(int select)
{
    // Without the blocker, clear() and setCurrentRow() would run the row handler while m_current
    // still belongs to the old list. showFormat() is therefore called by hand.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const OwnFormat &f : m_book.formats())
        m_list->addItem(f.name);
    m_list->setCurrentRow(select);
    showFormat(select);
}

bool FormatEditor::hasChanges() const
{
    // A new format counts as changed even when no field was touched.
    return m_current >= 0 && (m_unsavedNew || fields() != m_book.formats()[m_current]);
}

// Returns false only when the user wanted to save and saveFields() failed; callers must then stop.
// After true, m_current may be different or -1, because declining removes a format that was never
// saved.
bool FormatEditor::settle()
{
    if (!hasChanges())
        return true;
    const QString name = m_unsavedNew ? m_book.formats()[m_current].name : m_name->text();
    if (m_dialogs.ask(tr("Save the changes to the format \"%1\"?").arg(name), tr("Output formats")))
        return saveFields();
    // Not saved: a new format goes, a changed one shows what is stored.
    if (m_unsavedNew) {
        m_book.remove(m_current);
        m_unsavedNew = false;
        // The neighbour to show next: with entry 3 of four removed, three remain and min(3, 2)
        // gives 2. With none left it is -1.
        const int next = qMin(m_current, int(m_book.formats().size()) - 1);
        m_current = -1;
        fillList(next);
    } else {
        showFormat(m_current);
    }
    return true;
}

// QDialog sends accept(), reject(), Esc and the title bar's close button through done(), so this
// one check covers every way out.
void FormatEditor::done(int result)
{
    // Closing with changes asks; a save that fails keeps the window open.
    if (!settle())
        return;
    QDialog::done(result);
}

void FormatEditor::showFormat(int index)
{
    // An index outside the book becomes -1, and a default OwnFormat then fills the disabled
    // fields.
    m_current = index >= 0 && index < m_book.formats().size() ? index : -1;
    m_fieldsBox->setEnabled(m_current >= 0);
    m_savedNote->clear();
    m_duplicate->setEnabled(m_current >= 0);
    m_delete->setEnabled(m_current >= 0);
    const OwnFormat f = m_current >= 0 ? m_book.formats()[m_current] : OwnFormat();
    m_name->setText(f.name);
    choose(m_container, f.container);
    choose(m_video, f.video);
    m_quality->setValue(f.quality);
    m_videoKbps->setValue(f.videoKbps);
    m_maxHeight->setValue(f.maxHeight);
    m_frameRate->setText(f.frameRate);
    choose(m_audio, f.audio);
    m_audioKbps->setValue(f.audioKbps);
    m_channels->setValue(f.channels);
    m_atMost->setValue(f.atMostMB);
    m_evenLoudness->setChecked(f.evenLoudness);
    showProblems({});
    // Needed even though the combo boxes call it on a change: the greying also depends on
    // m_current, which can change while both codecs stay the same.
    fitFields();
}

// "none" and "copy" encode nothing, so their settings are greyed. With video "copy" and audio
// "flac", the picture fields and the size limit are off, channels and loudness are on, and the
// audio bitrate is off.
void FormatEditor::fitFields()
{
    const QString video = m_video->currentData().toString();
    const QString audio = m_audio->currentData().toString();
    const bool chosen = m_current >= 0;
    const bool encodesVideo = chosen && video != QLatin1String("none") && video != QLatin1String("copy");
    const bool encodesAudio = chosen && audio != QLatin1String("none") && audio != QLatin1String("copy");
    for (QWidget *w : std::initializer_list<QWidget *>{m_quality, m_videoKbps, m_maxHeight, m_frameRate, m_atMost})
        w->setEnabled(encodesVideo);
    m_evenLoudness->setEnabled(encodesAudio);
    m_audioKbps->setEnabled(encodesAudio && audio != QLatin1String("flac"));
    m_channels->setEnabled(encodesAudio);
}

// Greying leaves a field's value in place but reads it as 0 or empty. A quality of 23 counts as 0
// while video is "copy", and is back when an encoding codec is chosen again.
OwnFormat FormatEditor::fields() const
{
    OwnFormat f;
    f.name = m_name->text();
    f.container = m_container->currentData().toString();
    f.video = m_video->currentData().toString();
    f.audio = m_audio->currentData().toString();
    // Fields greyed for the chosen codecs count as not given.
    f.quality = m_quality->isEnabled() ? m_quality->value() : 0;
    f.videoKbps = m_videoKbps->isEnabled() ? m_videoKbps->value() : 0;
    f.maxHeight = m_maxHeight->isEnabled() ? m_maxHeight->value() : 0;
    f.frameRate = m_frameRate->isEnabled() ? m_frameRate->text().trimmed() : QString();
    f.audioKbps = m_audioKbps->isEnabled() ? m_audioKbps->value() : 0;
    f.channels = m_channels->isEnabled() ? m_channels->value() : 0;
    f.atMostMB = m_atMost->isEnabled() ? m_atMost->value() : 0;
    f.evenLoudness = m_evenLoudness->isEnabled() && m_evenLoudness->isChecked();
    return f;
}

void FormatEditor::showProblems(const QList<ownformats::Problem> &problems)
{
    // The member hides the free function of the same name, hence the :: in the call below.
    QList<std::pair<QString, QString>> shown;
    for (const ownformats::Problem &p : problems)
        shown.append({p.field, p.message});
    ::showProblems(m_problems, shown);
}

QString FormatEditor::problemShown(const QString &field) const
{
    return problemText(m_problems, field);
}

// The book checks the values, and an empty problem list means they were taken. Only then is the
// new-format mark dropped and the book stored. The result tells settle() whether it may go on.
bool FormatEditor::saveFields()
{
    if (m_current < 0)
        return false;
    const QList<ownformats::Problem> problems = m_book.update(m_current, fields());
    showProblems(problems);
    if (!problems.isEmpty())
        return false;
    m_list->item(m_current)->setText(m_book.formats()[m_current].name);
    m_unsavedNew = false;
    store();
    m_savedNote->setText(tr("Saved: \"%1\" is in the output format list of the main window.").arg(m_book.formats()[m_current].name));
    return true;
}

void FormatEditor::store()
{
    // The form answers with a message, empty when all went well.
    const QString problem = m_form.setOwnFormats(m_book.formats());
    if (!problem.isEmpty())
        m_dialogs.message(problem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
}

void FormatEditor::createFormat()
{
    // A new format is stored, and offered in the chooser, once it is saved.
    if (!settle())
        return;
    const int index = m_book.create();
    // Set after settle(), which may clear it for an earlier format. As settle() runs first, at
    // most one unsaved new format exists at a time.
    m_unsavedNew = true;
    fillList(index);
    m_name->setFocus();
    m_name->selectAll();
}

void FormatEditor::duplicateFormat()
{
    if (m_current < 0 || !settle())
        return;
    // Uses m_current as settle() left it. A negative result means no copy was made.
    const int index = m_book.duplicate(m_current);
    if (index < 0)
        return;
    m_unsavedNew = true;
    fillList(index);
}

void FormatEditor::copyBuiltInFormat()
{
    if (!settle())
        return;
    const QStringList names = ownformats::Book::copyableBuiltIns();
    const auto chosen = m_dialogs.choose(tr("The built-in format to start from:"), tr("Copy to my formats"), names, 0);
    // Covers a cancelled choice as well as an index outside the names.
    if (!chosen || *chosen < 0 || *chosen >= names.size())
        return;
    const int index = m_book.copyBuiltIn(names[*chosen]);
    if (index < 0)
        return;
    m_unsavedNew = true;
    fillList(index);
    m_name->setFocus();
    m_name->selectAll();
}

// Does not call settle(): pending changes go with the format.
void FormatEditor::deleteFormat()
{
    if (m_current < 0)
        return;
    if (!m_dialogs.ask(tr("Delete the format \"%1\"?").arg(m_book.formats()[m_current].name), tr("Output formats")))
        return;
    const int index = m_current;
    // A format never saved was not handed to the form, so removing it needs no store(). The flag
    // is read before it is cleared.
    const bool wasStored = !m_unsavedNew;
    m_book.remove(index);
    m_unsavedNew = false;
    if (wasStored)
        store();
    // The next entry moves up into the gap. Deleting the last of three gives min(2, 1) = 1;
    // deleting the only one gives -1.
    fillList(qMin(index, int(m_book.formats().size()) - 1));
}

void FormatEditor::importFormats()
{
    // Settled first, because fillList() below overwrites the fields.
    if (!settle())
        return;
    const QString path = m_dialogs.openFile(tr("Import output formats"), tr(FormatFilter));
    if (path.isEmpty())
        return;
    int added = 0;
    const QString problem = m_book.importFrom(path, &added);
    if (!problem.isEmpty()) {
        m_dialogs.message(problem, tr("Output formats"), DialogButtons::Ok, DialogIcon::Exclamation);
        return;
    }
    store();
    // Selects the first of the `added` entries at the end: three formats plus two imported make
    // five, and 5 - 2 is row 3. With none added it is the last row, or -1 in an empty book.
    fillList(int(m_book.formats().size()) - (added > 0 ? added : 1));
}

void FormatEditor::exportFormats()
{
    const QString path = m_dialogs.saveFile(tr("Export output formats"), tr(FormatFilter), QStringLiteral("vornik-formats.json"));
    if (path.isEmpty())
        return;
    // The book writes the file and returns a message, empty on success, so only a failure is
    // reported.
    const QString problem = m_book.exportTo(path);
    if (!problem.isEmpty())
        m_dialogs.message(problem, tr("Output formats"), DialogButtons::Ok, DialogIcon::Exclamation);
}
