#include "zentik_/accessibility.h"

#include "colour/colour.h"
#include "zentik_/clock_view.h"
#include "zentik_/colour_bar.h"
#include "zentik_/pattern_view.h"
#include "zentik_/status_bar.h"

#include <QAccessibleWidget>

namespace zentik {

namespace {

// A bar's value is the component, 255 at the top: the inverse of the scroll position.
class ColourBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ColourBarAccessible(ColourBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(componentFromBar(bar()->value()));
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return componentFromBar(bar()->value()); }
    void setCurrentValue(const QVariant& value) override
    {
        bar()->setValue(clampBarPosition(255 - value.toLongLong()));
    }
    QVariant maximumValue() const override { return 255; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }
};

// A control named by a text it makes itself, in the role given.
template <typename Widget, QString (Widget::*name)() const, QAccessible::Role kind>
class NamedByItself final : public QAccessibleWidget {
public:
    explicit NamedByItself(Widget* w) : QAccessibleWidget(w, kind) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return (static_cast<Widget*>(widget())->*name)();
        return QAccessibleWidget::text(t);
    }
};

// The status bar's text is its name; a change of text is told as a change of name.
using StatusAccessible = NamedByItself<StatusBarPanel, &StatusBarPanel::simpleText, QAccessible::StatusBar>;
// A text telling the time: the toolkit's own clock role reaches the desktop's
// accessibility bus as an unknown role, and a screen reader says so.
using ClockAccessible = NamedByItself<ClockView, &ClockView::accessibleTime, QAccessible::StaticText>;
// The pattern is one control; its name says the square in focus and its colour.
using PatternAccessible = NamedByItself<PatternView, &PatternView::accessibleText, QAccessible::List>;

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Called with each class name of the object's ancestry, most derived first.
    if (className == QLatin1String("zentik::ColourBar"))
        return new ColourBarAccessible(static_cast<ColourBar*>(object));
    if (className == QLatin1String("zentik::StatusBarPanel"))
        return new StatusAccessible(static_cast<StatusBarPanel*>(object));
    if (className == QLatin1String("zentik::ClockView"))
        return new ClockAccessible(static_cast<ClockView*>(object));
    if (className == QLatin1String("zentik::PatternView"))
        return new PatternAccessible(static_cast<PatternView*>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace zentik
