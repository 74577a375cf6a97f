#pragma once
// CoolBar: a bar of bands, each holding one control (a toolbar, a selector, the progress bar).
// The bands stand side by side in the order they were added and wrap into a further row when the
// next one does not fit the bar's width; the last band of a row takes the rest of it. The user
// widens or narrows a band by dragging the grip at the left edge of the band after it. Widths are
// in twips; a band is never narrower than its minimum width.

#include <QList>
#include <QPointer>
#include <QWidget>

class CoolBar : public QWidget {
    Q_OBJECT

public:
    explicit CoolBar(QWidget *parent = nullptr);

    // Adds a band holding the control; answers its index (bands count from 1). A width of 0 takes
    // the control's own preferred width.
    int addBand(QWidget *control, int minWidth, int width = 0);
    int bandCount() const { return int(m_bands.size()); }
    QWidget *bandControl(int band) const;
    int bandWidth(int band) const;
    void setBandWidth(int band, int width);
    int bandMinWidth(int band) const;
    void setBandMinWidth(int band, int width);
    bool isBandVisible(int band) const;
    void setBandVisible(int band, bool visible);

    // The rows the visible bands take at the bar's width.
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After the user dragged a band's edge.
    void bandResized(int band);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Band {
        QPointer<QWidget> control;
        int minWidth = 0; // twips
        int width = 0; // twips; 0: the control's preferred width
        bool visible = true;
        QRect rect; // laid out, pixels
        int row = 0;
    };
    struct Placement {
        QList<QRect> rects; // per band (empty rect: hidden)
        QList<int> rows;
        int rowCount = 0;
        int height = 0;
    };
    int availableWidth() const;
    int wantedPixels(const Band &band) const;
    Placement place(int width) const;
    void relayout();
    int gripAt(const QPoint &pos) const;

    QList<Band> m_bands;
    int m_dragBand = -1; // the band whose width the drag changes (0-based)
    int m_dragOrigin = 0;
};
