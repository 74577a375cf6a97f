#pragma once
// The record editors of the master data (contractors, products, classification symbols) and
// the lists and pickers that open them share one protocol, kept here:
//
// - RecordEditorWindow: the base class of the three editor windows. It owns what every editor
//   does the same way: the Tag ("Nowy"/"Popraw", the window's Tag through vui::setWindowTag),
//   the key box (disabled, "0" while hidden; a change of its text reads the record), start-up
//   for a view-only user, the Zapisz button with Ctrl+Enter, the Anuluj button with Esc and the
//   question "Dane zostały zmienione. Zapisać zmiany?" (the window stays open when that save
//   fails), the closing question of the editors that ask it, BaseChange, and the report of a
//   save to the opener (KarRefreshRow). An editor supplies its controls, KarOdczyt and KarZapisz,
//   and calls RecordEditorSaved after its commit.
// - RecordEditorOpen / RecordEditorFollow / RecordEditorRelease: the opener's side, the one way
//   a list window or a picker shows an editor for a new record or its current row, keeps it on
//   the current row while it is visible, and unloads it when the opener closes.
//
// Nothing typed is dropped without the question: Anuluj, the close box, an opener's unload and an
// opener that moves the editor to another record all ask it first while something changed (a
// database switch alone drops the changes, which belong to the file just closed).
//
// This interface is shared with the product editor: extend it, do not change what is here.

#include "forms_common/records.h"
#include "main_window/windowcatalog.h"
#include "master_data/storedcheck.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QPushButton;

class RecordEditorWindow : public QWidget, public vui::RecordEditor {
    Q_OBJECT

public:
    explicit RecordEditorWindow(QWidget *parent = nullptr);
    ~RecordEditorWindow() override;

    // The controls openers reach by name besides the key box: the one that takes the focus for
    // a new record, and the one an opener presets from its own filter.
    virtual QString focusControlName() const = 0;
    virtual QString presetControlName() const = 0;

    // The window's Tag: "Nowy", "Popraw" or empty (never opened).
    QString Tag() const;
    void setTag(const QString &tag);

    // The key box and its text. Writing a different text reads the record (KarOdczyt with the
    // Tag); writing the same text reads nothing.
    QLineEdit *keyBox() const { return m_keyBox; }
    QString keyText() const;
    void setKeyText(const QString &text);

    // The text of txtNazwa (an opener presets only while it is empty).
    virtual QString nazwaText() const;
    // Writes an opener's preset value into the preset control (a KelCombo by default).
    virtual void presetNew(const QVariant &value);

    // The two buttons as the user presses them (also Ctrl+Enter and Esc).
    // Zapisz: does nothing while the button is disabled; after a successful save hides the
    // editor while ZamknijPoZapisie holds, and sets ZamknijPoZapisie again.
    void cmdZapisz_Click();
    // Anuluj: the save question when something changed; hides unless Cancel was chosen or the
    // chosen save failed.
    void cmdAnuluj_Click();

    // After the open database changed: the editor unloads without its question. The record on
    // screen belongs to the previous database and must never be written into the new one.
    void BaseChange() override;

    // Asks "Dane zostały zmienione. Zapisać zmiany?" under the window's caption when the user may
    // write and a control's data changed. True when the window may go: nothing changed, No (the
    // changes are dropped), or Yes and the save succeeded.
    bool saveQuestion();
    // Whether the question would be asked now: the user may write and a control's data changed.
    bool hasUnsavedChanges();
    // The question itself, under the window's caption (also when the user leaves a part of the
    // record he changed, a contact person).
    vui::Answer askSaveChanges();

    // An opener moves the visible editor to another record (its current row changed, or Popraw on
    // another row): Tag "Popraw" and the key written. With changes on screen the closing question
    // comes first, once the opener's event has ended: Yes saves (a failed save keeps the editor
    // where it was) and moves the opener and the editor to the record asked for, No drops the
    // changes and shows it, Cancel keeps the editor with its entries. A further move while the
    // question is pending only changes the record asked for.
    void followRecord(const QString &key);

protected:
    // Called by the derived constructor once its controls exist: wires the key box and the two
    // buttons, installs the key preview and runs the start-up: Zapisz (and writeButtons) off
    // for a view-only user, the key box disabled and set to "0".
    void protocolStart(QLineEdit *keyBox, QPushButton *zapisz, QPushButton *anuluj);

    // Buttons besides Zapisz that a view-only user may not press.
    virtual QList<QWidget *> writeButtons() const { return {}; }
    // Before the changed check of Anuluj and of closing.
    virtual void beforeChangedCheck() { }
    // Before every save the window itself starts (Zapisz, Ctrl+Enter, Yes to the question):
    // finish the input of the focused box.
    virtual void beforeSave() { }
    // Hides the window and writes "0" into the key box; the read this makes leaves the hidden
    // window unchanged, so what the user declined to save is never asked about again.
    void hideEditor();
    // The steps after a commit: Tag "Popraw", KarRefreshRow on KarParent with opcja and the key
    // (a closed opener or one without the member is skipped), the changed state cleared. The
    // caption is the editor's own business.
    void RecordEditorSaved(const QString &opcja);

    // Writes the key box from a save (the record's new key, or "0" before a new record is
    // written): BlokadaOdczytu holds around the write, so nothing is read.
    void writeKeyBoxWithoutReading(const QString &text);

    QPushButton *zapiszButton() const { return m_zapisz; }

    // The stored row as the editor last read or wrote it (StoredRow); empty for a new record.
    // A save compares it with the row under its write lock: an editor left open must not write
    // back what another station changed meanwhile.
    QVariantList storedRow;
    // After a save found the stored row changed (nothing written, the lock released): tells the
    // user, who may read the record again (what was typed is dropped) or go back to the typing.
    // kind names the record ("Dane produktu"). Answers false: nothing was saved.
    bool changedElsewhere(const QString &kind);
    // After a save found the stored row gone (deleted at another station since it was read; the
    // lock released, nothing written): tells the user, and the window keeps what was typed. kind
    // names the record ("Dane kontrahenta"). Answers false: nothing was saved.
    bool deletedElsewhere(const QString &kind);
    // After a save refused by a dictionary entry deleted meanwhile: the message naming it. False.
    bool entryDeleted(const DictionaryEntry &entry);

    // True only while a save writes the key box itself: the change reads nothing.
    bool BlokadaOdczytu = false;
    // Whether a successful Zapisz hides the editor. True from start-up and again after every
    // successful Zapisz; an editor clears it during a save to stay open once (the contractor
    // editor, when the save also added or changed a contact person the user should see listed).
    bool ZamknijPoZapisie = true;

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keyBoxChanged();
    void showRecord(const QString &key);
    void followAsked();

    QLineEdit *m_keyBox = nullptr;
    QPushButton *m_zapisz = nullptr;
    QPushButton *m_anuluj = nullptr;
    bool m_reading = false;
    bool m_dropOnClose = false;
    QString m_followKey; // the record an opener asked for while the question is pending
    bool m_followPending = false;
};

// The key box's text as a whole number, as openers take it (Val: 0 when it is not a number).
qint32 RecordEditorKey(const QString &keyText);

// The text a control shows for a stored value: empty for Null.
QString RecordEditorText(const QVariant &value);

// The end of an editor's save, inside its transaction, once the fields are set: the table's
// Required/AllowZeroLength check (its message kept in notices for after the transaction), the
// update and, for a new record, the key the database gave it (keyField) in newKey. False: the
// check refused the record, nothing was written. Throws dao::Error.
bool RecordEditorWrite(dao::Database &db, dao::Recordset &rs, const QString &table,
    const QString &keyField, bool nowy, DeferredNotices &notices, QString &newKey);

// ---- the opener's side -------------------------------------------------------------------------

// How an opener shows its record editor.
struct RecordEditorRequest {
    QString editorName; // "dokSWKON", "dokSWPRO", "dokSWKLA"
    WindowFactory factory; // loads the editor when none is loaded (empty: the window catalogue's)
    QWidget *opener = nullptr; // becomes KarParent: the list or picker
    QWidget *owner = nullptr; // the main window (lists) or the picker itself
    QString tag; // vui::kTagNowy or vui::kTagPopraw
    QVariant key; // Popraw: the current row's key; an empty key opens nothing
    QVariant preset; // Nowy: the opener's filter value for the preset control (Null: none)
};

// Opens the editor for a new record or for the current row. The editor held by the opener is
// used, else the loaded one of that name, else a new one is loaded (and held). Nowy: Tag "Nowy",
// an empty key box, the preset written while txtNazwa is empty, the focus on the focus control.
// Popraw: Tag "Popraw" and the key written (the same key as shown reads nothing). The editor is
// shown modeless over the owner in the normal window state. Answers the editor, or nullptr when
// nothing was opened.
RecordEditorWindow *RecordEditorOpen(
    QPointer<RecordEditorWindow> &held, const RecordEditorRequest &request);

// The opener's current row changed: while the held editor is visible it shows that row
// (followRecord: changes on screen are asked about first).
void RecordEditorFollow(const QPointer<RecordEditorWindow> &held, const QVariant &key);

// The opener closes: the editor it holds is unloaded. False when its closing question kept it
// open (Cancel, or Yes and the save failed): held still points at it, and an opener that owns the
// editor (a picker) must stay open too.
bool RecordEditorRelease(QPointer<RecordEditorWindow> &held);
// The open database changed: the editor is unloaded without its question, as its own BaseChange
// does (an opener's BaseChange may come first; what the editor shows belongs to the file just
// closed and must never be saved into the new one).
void RecordEditorDrop(QPointer<RecordEditorWindow> &held);
