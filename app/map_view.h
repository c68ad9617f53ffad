// The map of a file's objects: grey, the faulty ones red, one of them selected; pan and zoom
// with the mouse and the keys, a scale bar, and which object lies under a click.
#pragma once

#include "map_objects.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <vector>

class TMapView : public QWidget
{
    Q_OBJECT

public:
    explicit TMapView(QWidget *parent);

    void Clear();
    // Adds objects read; faulty tells which of them hold findings, one flag each.
    void Append(MapObjects &&objects, const std::vector<bool> &faulty);
    // Every object is in: the index for clicks is built and the map drawn whole once more.
    void Finish();
    void SetGeographic(bool geographic) { FGeographic = geographic; }

    const MapObjects &Objects() const { return FData; }
    bool Faulty(int object) const { return FFaulty[static_cast<std::size_t>(object)] != 0; }
    int Selected() const { return FSelected; }
    // Selects an object (-1 for none) and, when asked, brings it to the middle of the view,
    // zooming in as far as it takes to see it among its neighbours.
    void Select(int object, bool centre);
    // The whole extent in view.
    void ShowAll();
    // The object under a point of the widget, within a few pixels; -1 when none.
    int ObjectAt(QPointF widgetPoint) const;
    // Map point under a point of the widget, and back.
    QPointF ToMap(QPointF widgetPoint) const;
    QPointF ToWidget(QPointF mapPoint) const;
    // Map units a pixel.
    double Scale() const { return FScale; }
    // The length and text of the scale bar for the present scale.
    struct TScaleBar
    {
        double pixels = 0;
        QString text;
    };
    TScaleBar ScaleBar() const;

signals:
    void ObjectClicked(int object);
    void PointerMoved(QPointF mapPoint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Draws objects [from, to) onto the picture of the view.
    void Draw(QImage &image, std::size_t from, std::size_t to, bool faultyOnly) const;
    void DrawObject(class QPainter &painter, std::size_t object) const;
    void Render();
    void Invalidate();
    void ZoomAt(QPointF widgetPoint, double factor);
    void BuildIndex();
    bool Hits(std::size_t object, QPointF mapPoint, double tolerance) const;

    MapObjects FData;
    std::vector<std::uint8_t> FFaulty;
    MapBox FExtent;
    int FSelected = -1;
    bool FGeographic = false;
    bool FFinished = false;
    bool FUserMoved = false; // the view stays where the user put it as more objects come
    QPointF FCentre;
    double FScale = 1; // map units a pixel

    // The picture of the objects drawn so far, for the centre and scale it was drawn at.
    QImage FCache;
    QPointF FCacheCentre;
    double FCacheScale = 0;
    std::size_t FCacheDrawn = 0; // objects on the picture
    bool FCacheValid = false;

    // A grid over the extent; each cell lists the objects whose box meets it.
    int FGridSize = 0;
    std::vector<std::uint32_t> FCellStart; // per cell, into FCellObjects; one more at the end
    std::vector<std::uint32_t> FCellObjects;
    std::vector<std::uint32_t> FWideObjects; // boxes over too many cells: looked at always

    bool FDragging = false;
    QPointF FDragFrom;
    QPointF FDragCentre;
    QPointF FPressAt;
};
