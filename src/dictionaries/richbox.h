#pragma once
// "Szablon": the modal editor of one rich text (RTF), such as a document footer. The caller
// loads it, sets Text (and optionally TextLength, RTFTools and RMenu), shows it modally, and reads
// Text back when Zapisz() is true.
//
// What the editor shows is what is stored: the text is held in a QTextDocument read from and
// written to RTF by vtext::readRtf/writeRtf, paste and drops bring plain text or RTF through the
// reader (no HTML, pictures or tables), and the editor's own key bindings never act on the
// toolbar's shortcuts. "&Usuń" of the context menu deletes the selection.

#include <QDialog>
#include <QList>
#include <QString>
#include <QTextEdit>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace slo {

// The text box of the editor: keeps its input to what the RTF holds and hands the toolbar's
// shortcuts to the window instead of acting on them itself.
class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget *parent = nullptr);

    // The toolbar key of a key press ("Bold" for Ctrl+B), empty for any other key.
    static QString commandKey(const QKeyEvent *event);

signals:
    void command(const QString &key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
};

// Asks before a rich text goes into the editor when the editor would leave part of it out
// (pictures, tables ...: vtext::rtfUnsupportedContent): "<subject> zawiera elementy, których
// edytor tekstu nie obsługuje: <what>. <consequence>", Yes/No with No the default. True when
// nothing would be left out or the user answered Yes.
bool RichTextLossAccepted(
    const QString &rtf, const QString &subject, const QString &consequence, QWidget *parent);

class FrmRichBox : public QDialog {
    Q_OBJECT

public:
    explicit FrmRichBox(QWidget *parent = nullptr);
    ~FrmRichBox() override;

    // The RTF edited: set before showing, read after a save.
    void setText(const QString &tekst);
    QString Text() const;
    // True when the user left with "Zapisz" and the text passed the length check.
    bool Zapisz() const { return m_zapisz; }
    // The longest plain text accepted; 0 or less: no limit.
    qint32 TextLength = 0;
    bool RTFTools() const { return m_tools; }
    void setRTFTools(bool on);
    // The insertable fields: items separated by ";", each a group digit, one skipped character
    // and the text ("0" a group heading, "1".."7" a field of that group). An item shorter than two
    // characters throws dao::Error 5 (an empty item after the last ";" is no item).
    void setRMenu(const QString &opcje);

    // A toolbar command by its key ("File", "Bold", ..., "Indent+"); errors are ignored.
    void ToolbarAkcja(const QString &key);
    // Sets the context menu's items as a right click in the editor would, without showing it.
    void prepareContextMenu();
    QMenu *contextMenu() const { return m_mnuWstaw; }

    static constexpr int kBulletIndentTwips = 200;
    static constexpr int kIndentStepTwips = 100;

protected:
    void reject() override; // "Anuluj", Esc and the close box
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override; // the focus goes to the text

private:
    void buildToolbar();
    void buildContextMenu();
    void relayout();
    void placeOverMainWindow();
    void save();
    void loadFile();
    void toggleCharAttribute(const QString &key);
    void setAlignment(Qt::Alignment alignment);
    void toggleBullet();
    void indent(int twips);
    void insertField(const QString &token);
    void followSelection();
    void resetFields();

    RichTextEdit *rtfData = nullptr;
    QToolBar *toolbarRTF = nullptr;
    QComboBox *cmbFontName = nullptr;
    QComboBox *cmbFontSize = nullptr;
    QPushButton *cmdZapisz = nullptr;
    QPushButton *cmdAnuluj = nullptr;
    QToolButton *m_insertButton = nullptr;
    QMenu *m_insertMenu = nullptr;
    QMenu *m_mnuWstaw = nullptr;
    QMenu *m_mnuPola = nullptr;
    QList<QMenu *> m_groups; // mnuPolaGrupa1..7
    QList<int> m_groupFields; // fields given to each group
    QActionGroup *m_alignGroup = nullptr;
    bool m_zapisz = false;
    bool m_tools = true;
    bool m_following = false;
};

} // namespace slo
