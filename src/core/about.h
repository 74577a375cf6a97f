#pragma once
// The about box frmAbout (the program's name, suite, version and a link to its web page) and
// the program's icon, which the main window, the splash window and the about box share.

#include <QDialog>
#include <QIcon>
#include <QLabel>

class QFrame;
class QPushButton;

// The program's icon: an invoice sheet with a "VAT" stamp. Drawn from the SVG resource when the
// SVG image plugin is installed, else painted from the same design at the size asked for.
QIcon ProgramIcon();

// A label that reports a click of the left mouse button (the maker's link of the about box).
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class FrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit FrmAbout(QWidget *parent = nullptr);

    QLabel *picIcon;
    QLabel *labTitle;
    QLabel *Label2;
    QLabel *lblVersion;
    ClickLabel *labKelva;
    QFrame *Line1;
    QPushButton *cmdOK;

private:
    void Form_Load();
    void labKelva_Click();
};

// "&O programie": loads frmAbout, shows it modally over owner (the main window when owner is
// null) and unloads it when it is closed.
void AboutShow(QWidget *owner);
