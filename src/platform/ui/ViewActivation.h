#pragma once

class CircularPageStrip;
class QWidget;
class TableView;
class TableViewCell;
class TapGestureRecognizer;
class View;

// What a press on a view does when it comes from the keyboard or from assistive technology
// instead of the mouse: the same actions a tap would start.
class ViewActivation {
public:
    // Buttons and other enabled controls (sliders excepted), table rows, pages of a page strip,
    // and views that answer taps and say what they are (a named view, a label, a view in a row).
    static bool canActivate(const View *view);
    // False when the view takes no press.
    static bool activate(View *view);

    static TapGestureRecognizer *tapRecognizer(const View *view); // enabled ones only
    static TableViewCell *enclosingCell(const QWidget *widget);
    static TableView *enclosingTable(const QWidget *widget);
    // The strip that shows `view` as one of its pages, or null.
    static CircularPageStrip *stripOfPage(const View *view);

private:
    static View *tappableDescendant(const View *view);
};
