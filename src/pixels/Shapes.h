#pragma once
#include "pixels/Color.h"

#include <memory>
#include <vector>

class Graphics;
class QPainter;

// Vector shapes positioned by their centre and drawn through a Graphics: pies for
// the lamp level, wedges for the beams, a translucent panel rectangle. Angles are
// radians in y-down coordinates, so they grow clockwise on the screen; fill and border
// are opacities in percent; sizes are multiplied by scale.
class Object2D {
public:
    virtual ~Object2D() = default;

    double x = 0; // centre
    double y = 0;
    double scale = 1;
    Color fillColor = colors::black;
    double fill = 100;
    Color borderColor = colors::black;
    double border = 100;
    int borderWidth = 1;

    // Draws the shape with its coordinates offset by (x, y).
    void drawInto(Graphics& g, int x, int y) const;
    virtual void draw(QPainter& p, double dx, double dy) const = 0;
};

// A pie: the part of the ellipse width x height from startAngle over arcAngle.
class ArcShape : public Object2D {
public:
    double width = 0;
    double height = 0;
    double startAngle = 0;
    double arcAngle = 0;
    void draw(QPainter& p, double dx, double dy) const override;
};

class RectShape : public Object2D {
public:
    double width = 0;
    double height = 0;
    void draw(QPainter& p, double dx, double dy) const override;
};

// Shapes drawn together, in the order added, offset by the group's x and y.
class Group2D : public Object2D {
public:
    void append(std::shared_ptr<Object2D> shape) { items_.push_back(std::move(shape)); }
    int count() const { return int(items_.size()); }
    Object2D* item(int i) const { return items_[size_t(i)].get(); }
    void draw(QPainter& p, double dx, double dy) const override;

private:
    std::vector<std::shared_ptr<Object2D>> items_;
};
