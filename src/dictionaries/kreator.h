#pragma once
// The frame of the change wizards: a fixed dialog with a picture on the left, the current page's
// instruction at the top, one panel per page (Tag "podklad", exactly one shown) and the buttons
// "< &Wstecz", "&Dalej >" and "Anuluj". The pages are walked as kreatorrules.h says; the last page
// before the change is the check page with its summary, on which "Dalej >" reads "Zmień"; a
// successful change shows the closing panel with "Zamknij" alone. A wizard adds its pages and
// answers the few questions below.

#include <QDialog>
#include <QHash>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vui {
class KelCombo;
}

namespace kre {

class WizardFrame : public QDialog {
    Q_OBJECT

public:
    WizardFrame(const char *name, const QString &caption, QWidget *parent = nullptr);
    ~WizardFrame() override;

    // The current page ("Start", "Grupa", ..., "Sprawdz"); it stays "Sprawdz" after the change.
    QString state() const { return m_state; }
    bool finished() const { return m_finished; }

    static constexpr int kPanelWidth = 395; // every page's panel

    // The buttons' actions.
    void Dalej();
    void Wstecz();

protected:
    // A page's panel, placed where every panel stands, hidden until the walk reaches it.
    QWidget *addPage(const char *panelName, const QString &state);
    QWidget *page(const QString &state) const { return m_pages.value(state); }
    // Shows the first page; called at the end of the wizard's constructor.
    void start();
    // The "Grupa" page, the same in both wizards: its combo of product groups, bound and filled,
    // "... (wszystkie)" for all products; note is the line under "Uwaga!".
    vui::KelCombo *addGroupPage(const QString &note);
    // Controls on a page (pixels relative to the panel).
    static QLabel *label(QWidget *panel, const QString &text, int left, int top, int width);
    static QRadioButton *option(QWidget *panel, const char *name, const QString &text, int top);
    // A combo bound to the open database and filled from sql, with its caption as a buddy label
    // placed at captionPlace; emptyText names the empty entry ("" for none).
    vui::KelCombo *combo(QWidget *panel, const char *name, const QString &caption,
        const QPoint &captionPlace, const QRect &place, const QString &sql, const QString &slownik,
        const QString &emptyText);
    // After a successful change: the open product list shows the new values.
    static void refreshProductList();

    // The page the chosen operation leads to after "Grupa".
    virtual QString operationPage() const = 0;
    virtual QString title(const QString &page) const = 0;
    // The check of the current page before "Dalej >" leaves it (it tells the user itself).
    virtual bool pageCheck(const QString &page)
    {
        Q_UNUSED(page);
        return true;
    }
    // After a move to the page (the focus, a rule option).
    virtual void entered(const QString &page) { Q_UNUSED(page); }
    virtual QString summary() const = 0;
    // Runs the change; true when it was done.
    virtual bool apply() = 0;
    virtual QString successText() const = 0;

    QLabel *labTytul = nullptr;
    QPushButton *cmdWstecz = nullptr;
    QPushButton *cmdDalej = nullptr;
    QPushButton *cmdAnuluj = nullptr;
    QPlainTextEdit *txtParam = nullptr;
    QPlainTextEdit *txtKoniec = nullptr;

private:
    void showOnly(const QString &state);

    QHash<QString, QWidget *> m_pages;
    QWidget *m_koniec = nullptr;
    QString m_state;
    bool m_finished = false;
};

// The wizards' picture: drawn by the program, no file needed.
QPixmap wizardPicture(int width, int height);

} // namespace kre
