/*
 * Registers the data-aware control pack through a callback from DbControlsRegistry, skipping
 * classes that ADOReg already registers. When registerComponents does not report a first run, it
 * returns false without the extra steps. Otherwise it adds the image button as a class without a
 * page. It also gives the navigator a component editor and a Buttons property editor, and both
 * open the buttons editor.
 */
#include "infopowr.h"

#include "adoreg.h"
#include "componentregistry.h"
#include "dbcontrolsregistry.h"
#include "navigatorbuttonseditor.h"
#include "twwdbnavigator.h"
#include "twwibutton.h"

#include <QObject>
#include <QString>

namespace {

// Opens the buttons editor for a navigator and returns false at once. The editor stays open and
// reports changes through its modified signal. Any other component is ignored.
bool editButtons(QWidget *parent, QObject *component)
{
    if (auto *navigator = qobject_cast<TwwDBNavigator *>(component)) {
        NavigatorButtonsEditor *editor = NavigatorButtonsEditor::open(navigator, parent);
        // the editor stays open: its changes mark the design modified as they happen
        QObject::connect(editor, &NavigatorButtonsEditor::modified, navigator,
                         [navigator] { ComponentRegistry::componentModified(navigator); });
    }
    return false;
}

} // namespace

bool Infopowr::Register()
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    const QList<const QMetaObject *> adoClasses = ADOReg::componentClasses();
    const bool first = DbControlsRegistry::registerComponents([&](const DbComponent &c) {
        // Classes listed by ADOReg::componentClasses are skipped, so they are not registered a
        // second time.
        if (adoClasses.contains(c.metaObject))
            return;
        const auto kind = c.visual ? ComponentRegistry::Kind::Widget : ComponentRegistry::Kind::NonVisual;
        // An empty page registers the class so designs can contain it, without a palette entry.
        if (c.page.isEmpty())
            registry.registerClass(c.className, kind, c.create, c.metaObject);
        else
            registry.registerComponent(c.page, c.className, kind, c.create, c.metaObject);
    });
    if (!first)
        return false;
    // the pack's image button, for streaming
    registry.registerClass(
        QString::fromLatin1(TwwIButton::staticMetaObject.className()), ComponentRegistry::Kind::Widget,
        [](QObject *parent) -> QObject * { return new TwwIButton(qobject_cast<QWidget *>(parent)); },
        &TwwIButton::staticMetaObject);

    const QString navigator = QString::fromLatin1(TwwDBNavigator::staticMetaObject.className());
    // No verbs of its own: running it (the designer's double-click) opens the buttons editor.
    registry.registerComponentEditor(navigator, {}, [](QWidget *parent, QObject *component, int) {
        return editButtons(parent, component);
    });
    registry.registerPropertyEditor(navigator, QStringLiteral("Buttons"),
                                    [](QWidget *parent, QObject *component, const QString &) {
                                        return editButtons(parent, component);
                                    });
    return true;
}
