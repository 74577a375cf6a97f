#include "master_data/recordeditor.h"

#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/formwindows.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QString kSaveQuestion = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

bool isEmptyKey(const QVariant &key)
{
    return !key.isValid() || key.isNull() || key.toString().trimmed().isEmpty();
}

} // namespace

QString RecordEditorText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? vtext::cstr(value) : QString();
}

bool RecordEditorWrite(dao::Database &db, dao::Recordset &rs, const QString &table,
    const QString &keyField, bool nowy, DeferredNotices &notices, QString &newKey)
{
    if (!RstCheck(db, rs, table, notices)) {
        rs.cancelUpdate();
        return false;
    }
    rs.update();
    if (nowy) {
        rs.setBookmark(rs.lastModified());
        newKey = RecordEditorText(rs.value(keyField));
    }
    return true;
}

qint32 RecordEditorKey(const QString &keyText)
{
    const double v = vtext::val(keyText);
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return qint32(v);
}

// ---- the editor ------------------------------------------------------------------------------

RecordEditorWindow::RecordEditorWindow(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    // The close box unloads the editor; hiding (Zapisz, Anuluj) keeps it.
    setAttribute(Qt::WA_DeleteOnClose);
}

RecordEditorWindow::~RecordEditorWindow()
{
    qApp->removeEventFilter(this);
}

QString RecordEditorWindow::Tag() const
{
    return vui::windowTag(this);
}

void RecordEditorWindow::setTag(const QString &tag)
{
    vui::setWindowTag(this, tag);
}

QString RecordEditorWindow::keyText() const
{
    return m_keyBox ? m_keyBox->text() : QString();
}

void RecordEditorWindow::setKeyText(const QString &text)
{
    if (m_keyBox)
        m_keyBox->setText(text);
}

QString RecordEditorWindow::nazwaText() const
{
    QObject *box = findChild<QObject *>(QStringLiteral("txtNazwa"));
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(box))
        return rich->toPlainText();
    return QString();
}

void RecordEditorWindow::presetNew(const QVariant &value)
{
    if (auto *combo = findChild<vui::KelCombo *>(presetControlName()))
        combo->setValue(value);
}

void RecordEditorWindow::protocolStart(QLineEdit *keyBox, QPushButton *zapisz, QPushButton *anuluj)
{
    m_keyBox = keyBox;
    m_zapisz = zapisz;
    m_anuluj = anuluj;
    connect(m_zapisz, &QPushButton::clicked, this, [this] { cmdZapisz_Click(); });
    connect(m_anuluj, &QPushButton::clicked, this, [this] { cmdAnuluj_Click(); });
    // Keys are seen by the window before its controls: Ctrl+Enter and Esc act from any box.
    qApp->installEventFilter(this);

    vui::BusyCursor busy;
    const bool readOnly = UserReadOnly(QString(), 0);
    m_zapisz->setEnabled(!readOnly);
    for (QWidget *w : writeButtons())
        w->setEnabled(!readOnly);
    ControlEnable(m_keyBox, false);
    connect(m_keyBox, &QLineEdit::textChanged, this, [this] { keyBoxChanged(); });
    m_keyBox->setText(QStringLiteral("0"));
}

void RecordEditorWindow::keyBoxChanged()
{
    // Reading may clear the key box itself (FormClear): that change reads nothing again.
    if (m_reading || BlokadaOdczytu)
        return;
    m_reading = true;
    try {
        KarOdczyt(Tag());
    } catch (...) {
        m_reading = false;
        throw;
    }
    m_reading = false;
}

void RecordEditorWindow::cmdZapisz_Click()
{
    if (!m_zapisz || !m_zapisz->isEnabled())
        return;
    beforeSave();
    if (!KarZapisz(Tag()))
        return;
    if (ZamknijPoZapisie)
        hideEditor();
    ZamknijPoZapisie = true;
}

void RecordEditorWindow::writeKeyBoxWithoutReading(const QString &text)
{
    BlokadaOdczytu = true;
    setKeyText(text);
    BlokadaOdczytu = false;
}

void RecordEditorWindow::cmdAnuluj_Click()
{
    if (saveQuestion())
        hideEditor();
}

bool RecordEditorWindow::hasUnsavedChanges()
{
    beforeChangedCheck();
    return !UserReadOnly(QString(), 0) && FormDataChanged(this);
}

vui::Answer RecordEditorWindow::askSaveChanges()
{
    // Under the window's caption: asked as the program ends, the question says which window and
    // record it is about.
    return vui::msgBox(kSaveQuestion, vui::Buttons::YesNoCancel, vui::Icon::Question,
        vui::Answer::NoAnswer, windowTitle(), this);
}

bool RecordEditorWindow::saveQuestion()
{
    if (!hasUnsavedChanges())
        return true;
    switch (askSaveChanges()) {
    case vui::Answer::Yes:
        beforeSave();
        // A failed save keeps the window with what was typed.
        return KarZapisz(Tag());
    case vui::Answer::No:
        // The changes are given up: a hidden editor keeps nothing to ask about or to save later
        // (its next opening reads the record or starts empty).
        FormDataChangedSet(this, false);
        return true;
    default:
        return false;
    }
}

void RecordEditorWindow::hideEditor()
{
    hide();
    // Reading "0" clears the changed state (and, for a new record, the boxes); when "0" stands
    // there already (a refused new record) the text does not change, so read it here.
    if (keyText() == QLatin1String("0"))
        keyBoxChanged();
    else
        setKeyText(QStringLiteral("0"));
}

void RecordEditorWindow::showRecord(const QString &key)
{
    setTag(vui::kTagPopraw);
    if (keyText() == key)
        keyBoxChanged(); // the same text reads nothing by itself
    else
        setKeyText(key);
}

void RecordEditorWindow::followRecord(const QString &key)
{
    m_followKey = key;
    if (m_followPending)
        return;
    if (Tag() == vui::kTagPopraw && keyText() == key)
        return; // already shows that record
    if (!isVisible() || !hasUnsavedChanges()) {
        setTag(vui::kTagPopraw);
        setKeyText(key);
        return;
    }
    // Asked once the opener's own event (a row change, a click) has ended: a save refreshes the
    // opener's rows, which must not happen under the event that moved them.
    m_followPending = true;
    QMetaObject::invokeMethod(
        this, [this] { followAsked(); }, Qt::QueuedConnection);
}

void RecordEditorWindow::followAsked()
{
    if (!isVisible() || (Tag() == vui::kTagPopraw && keyText() == m_followKey)) {
        m_followPending = false;
        return;
    }
    const QPointer<RecordEditorWindow> self(this);
    bool go = true;
    bool saved = false;
    QString key = m_followKey;
    if (hasUnsavedChanges()) {
        const vui::Answer answer = vui::msgBox(kSaveQuestion, vui::Buttons::YesNoCancel,
            vui::Icon::Question, vui::Answer::NoAnswer, QString(), this);
        if (!self)
            return;
        // The record asked for, as it stands once the user has answered.
        key = m_followKey;
        switch (answer) {
        case vui::Answer::Yes:
            beforeSave();
            // The save's report moves the opener, which reports its new row here again.
            saved = KarZapisz(Tag());
            go = saved;
            break;
        case vui::Answer::No:
            break;
        default:
            go = false;
            break;
        }
    }
    if (!self)
        return;
    m_followPending = false;
    if (!go)
        return;
    if (!saved) {
        showRecord(key); // No: the record is read again over what was typed
        return;
    }
    // The save's report moved the opener to the saved record; the user asked for another.
    if (auto *list = dynamic_cast<vui::ListWindow *>(KarParent())) {
        try {
            list->KarRefreshRow(vui::kTagPopraw, QVariant(RecordEditorKey(key)));
        } catch (const std::exception &) {
        }
    }
    if (self)
        followRecord(key);
}

void RecordEditorWindow::BaseChange()
{
    m_dropOnClose = true;
    if (!vui::unloadWindow(this))
        m_dropOnClose = false;
}

void RecordEditorWindow::RecordEditorSaved(const QString &opcja)
{
    setTag(vui::kTagPopraw);
    if (QWidget *parent = KarParent()) {
        if (auto *list = dynamic_cast<vui::ListWindow *>(parent)) {
            try {
                list->KarRefreshRow(opcja, QVariant(RecordEditorKey(keyText())));
            } catch (const std::exception &) {
                // The opener may lack the member or fail: the save stands all the same.
            }
        }
    }
    FormDataChangedSet(this, false);
}

bool RecordEditorWindow::changedElsewhere(const QString &kind)
{
    const QString text = kind
        + QStringLiteral(" zostały zmienione na innym stanowisku po otwarciu tego okna. Nic nie "
                         "zostało zapisane.\n\nWczytać aktualne dane? Zmiany wpisane w oknie "
                         "zostaną utracone. Nie: powrót do edycji.");
    if (vui::msgBox(text, vui::Buttons::YesNo, vui::Icon::Exclamation, vui::Answer::No, QString(),
            this)
        == vui::Answer::Yes)
        KarOdczyt(vui::kTagPopraw);
    return false;
}

bool RecordEditorWindow::deletedElsewhere(const QString &kind)
{
    vui::msgBox(
        kind + QStringLiteral(" zostały usunięte na innym stanowisku. Nic nie zostało zapisane."),
        vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
    return false;
}

bool RecordEditorWindow::entryDeleted(const DictionaryEntry &entry)
{
    vui::msgBox(MissingDictionaryEntryText(entry,
                    QStringLiteral("Wybierz inną pozycję i zapisz ponownie.")),
        vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
    return false;
}

void RecordEditorWindow::closeEvent(QCloseEvent *event)
{
    if (!m_dropOnClose && !saveQuestion()) {
        event->ignore();
        return;
    }
    event->accept();
    QWidget::closeEvent(event);
}

bool RecordEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != this)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
        // Acts as the Zapisz button only while that button is enabled; swallowed either way.
        cmdZapisz_Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (m_anuluj && m_anuluj->isEnabled())
            cmdAnuluj_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}


// ---- the opener's side -----------------------------------------------------------------------

RecordEditorWindow *RecordEditorOpen(
    QPointer<RecordEditorWindow> &held, const RecordEditorRequest &request)
{
    const bool nowy = request.tag == vui::kTagNowy;
    if (!nowy && isEmptyKey(request.key))
        return nullptr;
    vui::BusyCursor busy;
    RecordEditorWindow *editor = held.data();
    if (!editor)
        editor = vui::windows().find<RecordEditorWindow>(request.editorName);
    const bool loaded = !editor;
    if (!editor) {
        WindowFactory factory
            = request.factory ? request.factory : WindowCatalogFactory(request.editorName);
        if (!factory)
            return nullptr;
        QWidget *window = vui::windows().load<QWidget>(request.editorName, factory);
        editor = dynamic_cast<RecordEditorWindow *>(window);
        if (!editor) {
            if (window)
                vui::unloadWindow(window);
            return nullptr;
        }
    }
    held = editor;
    editor->setKarParent(request.opener);
    if (nowy) {
        // A shown record's boxes become the new record's; what the user typed there is still
        // unsaved, so those boxes stay changed (the read clears the state) and closing asks.
        QList<QPointer<QWidget>> typed;
        if (editor->isVisible()) {
            for (QWidget *control : FormControls(editor)) {
                if (ControlKindTracksChanges(ControlKindOf(control))
                    && ControlDataChanged(control))
                    typed << control;
            }
        }
        editor->setTag(request.tag);
        editor->setKeyText(QString());
        for (const QPointer<QWidget> &control : typed) {
            if (control)
                ControlSetDataChanged(control, true);
        }
        if (!isEmptyKey(request.preset) && editor->nazwaText().isEmpty())
            editor->presetNew(request.preset);
    } else if (editor->isVisible()) {
        // Another record over entries not yet saved: the closing question first.
        editor->followRecord(request.key.toString());
    } else {
        editor->setTag(request.tag);
        editor->setKeyText(request.key.toString());
    }
    editor->setWindowState(editor->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    vui::showOwned(editor, request.owner);
    if (loaded && request.owner) {
        // A freshly loaded editor comes up centred on its owner; later it stays where it was put.
        const QRect area = request.owner->window()->frameGeometry();
        editor->move(area.center() - QPoint(editor->width() / 2, editor->height() / 2));
    }
    if (nowy) {
        if (auto *focus = editor->findChild<QWidget *>(editor->focusControlName()))
            focus->setFocus();
    }
    return editor;
}

void RecordEditorFollow(const QPointer<RecordEditorWindow> &held, const QVariant &key)
{
    RecordEditorWindow *editor = held.data();
    if (!editor || !editor->isVisible())
        return;
    editor->followRecord(isEmptyKey(key) ? QString() : key.toString());
}

bool RecordEditorRelease(QPointer<RecordEditorWindow> &held)
{
    // Asked before anything is cleared: the answer decides whether the opener may go.
    if (held && !vui::unloadWindow(held.data()))
        return false;
    held.clear();
    return true;
}

void RecordEditorDrop(QPointer<RecordEditorWindow> &held)
{
    if (held)
        held->BaseChange();
    held.clear();
}
