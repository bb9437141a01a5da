#pragma once

#include <QFormBuilder>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

// Turns a live designed window into form text and form text back into the
// live window. Applying reuses the window's components by name (so the host's
// own pointers stay valid), creates what the design adds and removes what the
// design deleted. Non-visual components travel in the form text as
// ComponentIcon elements whose dynamic properties are the component's.
class DesignBuilder : public QFormBuilder
{
public:
    DesignBuilder();
    ~DesignBuilder() override;

    // The window's components, layout and properties as form text.
    QString save(QWidget *host);
    // Applies form text to the window. Checks the text and its classes first:
    // on failure nothing is changed and *error says why.
    // mayRemove decides whether a component that the design no longer holds is
    // removed (components that may not be deleted stay).
    bool apply(const QString &ui, QWidget *host, QString *error,
               const std::function<bool(QObject *)> &mayRemove = {});

    // One non-visual component's properties as form text, and back (the
    // component-changes store): only what differs from a new component of its
    // class is saved, a collection with all its items. Applying checks the
    // class, the properties and their values first: on failure nothing is
    // changed and *error says why.
    QString saveComponent(QObject *component);
    bool applyComponent(const QString &ui, QObject *component, QString *error);

    // Checks the text and that every class it names is known (registered, one
    // of Qt's, or the class of the window's own component of that name).
    static bool check(const QString &ui, QWidget *host, QString *error);

    // The designed components of a window: named child widgets (not Qt's
    // internal ones) and named non-visual children of a registered class.
    static QList<QObject *> components(QWidget *host);
    static bool isNonVisual(const QObject *object);
    // Marks a widget as no part of the design (tool widgets placed on the window).
    static void setExcluded(QWidget *widget);
    static bool isExcluded(const QWidget *widget);

protected:
    QWidget *createWidget(const QString &widgetName, QWidget *parentWidget, const QString &name) override;
    QLayout *createLayout(const QString &layoutName, QObject *parent, const QString &name) override;
    DomWidget *createDom(QWidget *widget, DomWidget *ui_parentWidget, bool recursive = true) override;
    QList<DomProperty *> computeProperties(QObject *obj) override;
    void saveDom(DomUI *ui, QWidget *widget) override;
    DomProperty *createProperty(QObject *object, const QString &propertyName, const QVariant &value) override;

private:
    // Gives the icons' properties to their components. strict: a property the
    // component lacks or a value it does not take is an error. False (nothing
    // given) when a value cannot be applied.
    bool transferIcons(QString *error, bool strict = false);
    void resolveReferences(QObject *root);
    // onlyChanged: properties equal to a new component's are left out.
    DomWidget *componentDom(QObject *component, bool onlyChanged = false);
    // Where the window's non-visual components are saved: each on a place of its own.
    void placeIcons(QWidget *host);
    // A widget of the same class as it is when new, to save only what differs.
    QWidget *pristine(QObject *object);
    // A non-visual component of the same class as it is when new (null when none can be made).
    QObject *pristineComponent(const QObject *component);

    QWidget *m_host = nullptr;
    QObject *m_target = nullptr; // applyComponent: the one component
    bool m_rootDone = false;
    QHash<QString, QPointer<QWidget>> m_existing;
    QSet<QWidget *> m_used;
    QHash<QByteArray, QWidget *> m_pristine;
    QHash<QByteArray, QObject *> m_pristineComponents;
    bool m_allProperties = false;
    QHash<const QObject *, QPoint> m_places; // saving: the places of the non-visual components
};
