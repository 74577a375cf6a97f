#pragma once
// The dictionary window: one table of the shared database edited a row at a time. A list of the
// table's rows on the left, the frame "Właściwości" with the row's fields on the right, five
// buttons below. Every dictionary is this class given a description (table, key kind, fields,
// list SQL, dictionary name, the tables that still use a row) plus a few small overrides.
//
// Rules kept here once for all dictionaries:
// - Saving and deleting begin with UserWriteCheck(): a view-only user (rights with "P", or a
//   read-only database entry) is told so and nothing is written, however the window was opened
//   and even when the user changed while it stayed open.
// - A row still used elsewhere (the description's in-use queries) is not deleted: "Wpis: ... jest
//   używany i nie może zostać usunięty."; the test and the delete run in one transaction, the
//   message comes after it.
// - A save that fails after Yes on closing keeps the window open with its changes.
// - Cancel on the row-change question puts the list back on the row it stood on.
// Errors are reported under the window's current caption followed by ":Odczyt", ":Zapisz" or
// ":Usun"; messages carry that caption as their title (sloSWWKS takes its opener's).

#include "forms_common/records.h"
#include "platform/db/recordset.h"
#include "platform/ui/protocols.h"

#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vui {
class KelCombo;
class KelList;
class KelNumber;
} // namespace vui

namespace slo {

// How a dictionary's rows are keyed.
enum class KeyKind {
    Typed, // the user types the key; a new row is made current by the key box's text
    Counter, // the database numbers a new row; the key box is locked, a new row is found by name
    Composite, // several typed key fields (periods: month and year); the window maps list values
};

// How a field's value travels between its control and the record.
enum class FieldKind {
    Text, // QLineEdit: RstToText in, EmptyToNull out
    Number, // KelNumber: value in, value out unchanged (an empty box writes Null)
    Check, // QCheckBox: 1 ticks, anything else not; out True or False
    Combo, // KelCombo: value in, EmptyToNull of its value out
};

struct Field {
    QString name; // the table's field
    QWidget *control = nullptr;
    FieldKind kind = FieldKind::Text;
    bool key = false; // part of the key: disabled for a stored row
    bool disableWhenEmpty = true; // disabled in the empty state (enabled again by cmdNowy)
    bool written = true; // false: shown only (a counter key)
};

struct Description {
    QString windowName; // "sloSWJED"
    QString caption; // "Jednostki miary"
    QString table; // "swjed"
    QString slownik; // "SWJED": for RstCheck and ComboRefreshBySlownik; the list is "lst" + it
    KeyKind keyKind = KeyKind::Typed;
    QStringList keyFields; // "Indjed"; periods "Miesiac", "Rok"
    QString listSql; // value column, then the shown column
    QVariantList listParams;
    // Queries answering whether a row is still used elsewhere: any row returned means in use.
    // Each takes the row's key values (keyFromListValue) as its parameters, in order.
    QStringList inUseSql;
    // The same for tables of the suite's other programs, asked only when the file has the table
    // (first: the table, second: the query).
    QList<QPair<QString, QString>> inUseSiblingSql;
};

class DictionaryFrame : public QDialog, public vui::DictionaryWindow {
    Q_OBJECT

public:
    // Builds the common controls (list, frame, five buttons) named after the description; the
    // derived window adds its fields with addTextBox/addNumber/addCheck/addCombo, then calls
    // load() at the end of its constructor.
    explicit DictionaryFrame(Description description, QWidget *parent = nullptr);
    ~DictionaryFrame() override;

    // The open database changed: load again as at the start, pending changes dropped.
    void BaseChange() override;

    const Description &description() const { return m_desc; }
    vui::KelList *list() const { return m_list; }
    QGroupBox *frame() const { return m_frame; }
    QPushButton *cmdNowy() const { return m_cmdNowy; }
    QPushButton *cmdUsun() const { return m_cmdUsun; }
    QPushButton *cmdZapisz() const { return m_cmdZapisz; }
    QPushButton *cmdAnuluj() const { return m_cmdAnuluj; }
    QPushButton *cmdZamknij() const { return m_cmdZamknij; }
    // The changed mark and new-entry mode, as the window keeps them in its controls.
    bool changed() const;
    bool newEntry() const;

    static const QString kNowyWpis; // "Nowy wpis"
    static const QString kWlasciwosci; // "Właściwości"

protected:
    // ---- building -------------------------------------------------------------------------
    // Places a label and a text box in the frame (twips relative to the frame). A key box of a
    // counter dictionary is locked and gets "(Nadawany automatycznie)" beside it.
    QLineEdit *addTextBox(const char *labelName, const QString &label, const char *name, int left,
        int top, int width, int maxLength, bool key = false);
    vui::KelNumber *addNumber(const char *labelName, const QString &label, const char *name,
        int left, int top, int width, bool key = false);
    QCheckBox *addCheck(const char *name, const QString &caption, int left, int top, int width,
        int height, bool disableWhenEmpty = true);
    vui::KelCombo *addCombo(const char *labelName, const QString &label, const char *name, int left,
        int top, int width);
    // The fields as added; a derived window may adjust a field's flags after adding it.
    QList<Field> &fields() { return m_fields; }
    Field *field(const QString &name);
    QLineEdit *keyBox() const; // the first key field's control when it is a text box
    QLineEdit *nameBox() const; // the control of the field "nazwa"

    // Binds and refreshes the list, runs loadExtra, then Odczyt. Called at the end of the
    // derived constructor and by BaseChange.
    void load();
    void setListSql(const QString &sql, const QVariantList &params = QVariantList());

    // ---- overrides ------------------------------------------------------------------------
    // After the list was refreshed at load (fill combos, bind more lists).
    virtual void loadExtra() { }
    // The key values of the row the list's value names (parameters of the key fields and of the
    // in-use queries); empty when the list has no current row. Default: the value itself (a
    // number for a counter key).
    virtual QVariantList keyFromListValue(const QVariant &value) const;
    // The key values of the row the boxes name, for Zapisz. Default: the key boxes' values (a
    // counter key: the box's number, 0 when empty).
    virtual QVariantList keyFromBoxes() const;
    // Puts the row into the controls (default: every field by its kind).
    virtual void showRow(const dao::Recordset &rs);
    // Sets the record's fields from the controls (default: every written, non-key field by its
    // kind; in new-entry mode also the typed key fields through EmptyToNull). A stored row gets
    // only the fields whose control changed since Odczyt showed it.
    virtual void writeRow(dao::Recordset &rs, bool isNew);
    // Makes a newly stored row current (typed: the key box's text; counter: the number the
    // database gave it, so that two rows of one name are told apart).
    virtual void selectNewRow();
    // The key the database gave the row the last save added (counter dictionaries).
    QVariant newKey() const { return m_newKey; }
    // After Odczyt's common steps (hasRow: a row was shown).
    virtual void afterOdczyt(bool hasRow) { Q_UNUSED(hasRow); }
    // After cmdNowy's common steps, before the focus is placed.
    virtual void afterNowy() { }
    // The control that gets the focus after cmdNowy (default: the key box, a counter's name box).
    virtual QWidget *nowyFocus() const;
    // The row's shown text for the in-use message (default: the list's shown text).
    virtual QString shownText() const;
    // The rights test of a save (deleting false) or a deletion; it tells the user itself.
    // Default: UserWriteCheck().
    virtual bool writeCheck(bool deleting);

    // Sets the changed mark when the user may write; connect every input control's change to it.
    void markChanged();

public:
    // The window's steps (public so that tests and openers may drive them).
    void Odczyt();
    bool Zapisz();
    void Usun();
    void Nowy();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc and cmdAnuluj

private:
    void onListChanged();
    void watchControl(QWidget *control);
    QString whereKey() const;
    QVariantList listKey() const;
    // A field's value as its control gives it, in the stored form.
    QVariant controlValue(const Field &f) const;
    // The written, non-key fields as the controls show them.
    RecordFields shownFields() const;

    Description m_desc;
    QList<Field> m_fields;
    ShownFields m_shown; // the row as Odczyt showed it
    vui::KelList *m_list = nullptr;
    QGroupBox *m_frame = nullptr;
    QPushButton *m_cmdNowy = nullptr;
    QPushButton *m_cmdUsun = nullptr;
    QPushButton *m_cmdZapisz = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    QVariant m_shownValue;
    QVariant m_newKey; // the list value of the row the frame stands on
    bool m_filling = false; // controls filled by the window, not typed
};

} // namespace slo
