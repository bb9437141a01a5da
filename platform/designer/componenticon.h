#pragma once

#include <QWidget>

// A non-visual component (query, data source, image list, dialog, settings)
// as the designer shows it: a small icon with the component's class and name.
// Its dynamic properties are the component's properties while it is designed;
// at run time the icon is replaced by the component itself and not shown.
class ComponentIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString componentClass READ componentClass WRITE setComponentClass DESIGNABLE true)
public:
    static constexpr int Size = 28;

    explicit ComponentIcon(QWidget *parent = nullptr);

    QString componentClass() const { return m_componentClass; }
    void setComponentClass(const QString &className);
    // The registered class the icon stands for (nullptr when it is not registered).
    const QMetaObject *componentMetaObject() const;

    // Shows the component's name with its class in the icon's tip (the designer's caption setting).
    static void setCaptionsShown(bool shown);
    static bool captionsShown();

    QSize sizeHint() const override;

    // The picture of a class: its registered icon, else its initials.
    static QIcon classIcon(const QString &className);
    // A class's name without its type prefix ("TwwDBGrid": "wwDBGrid").
    static QString shortName(const QString &className);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_componentClass;
};
