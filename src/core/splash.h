#pragma once
// The splash window frmSplash: shown at start while the settings are read and the main window is
// built; it names the suite, the program and its maker, shows the version and a short legal
// notice. A click on it, or the main window's load, unloads it.

#include <QWidget>

class QLabel;

class FrmSplash : public QWidget {
    Q_OBJECT

public:
    explicit FrmSplash(QWidget *parent = nullptr);

    QLabel *ImgPakiet;
    QLabel *Image1;
    QLabel *imgLogo;
    QLabel *ImgKelva;
    QLabel *labOchrona;
    QLabel *lblWersja;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Form_Load();
};

// Loads the splash window, shows it modeless without owner, centred on the screen, paints it and
// lets the event loop run once.
void SplashShow();
// Unloads the splash window when it is loaded.
void SplashUnload();
