/*
 * Lets a live host window be designed in place with Qt Designer's form editor, then carries the
 * result back. setActive drives the cycle. beginDesign saves the host's components as form text,
 * hides them, opens a form window over the host and attaches the shared design tools. endDesign
 * reads the form and script, restores the hidden widgets, rebuilds the host through DesignBuilder
 * and may store the design. Every history step on the form is checked against per-component limits
 * by comparing snapshots, and a refused step is undone at once. Designs are loaded from and saved
 * to the current user's registry under a settable base key.
 */
#include "formdesigner.h"

#include "codeeditor.h"
#include "collectioneditor.h"
#include "componentregistry.h"
#include "componenticon.h"
#include "designcollection.h"
#include "designbuilder.h"
#include "designcore.h"
#include "designstream.h"
#include "designtools.h"
#include "registry.h"
#include "scriptengine.h"

#include <QAction>
#include <QBuffer>
#include <QCursor>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerPropertyEditorInterface>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QMetaProperty>
#include <QPainter>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

#include <memory>

#include <QDesignerWidgetBoxInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QLabel>
#include <QXmlStreamReader>

#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QXmlStreamWriter>
#include <functional>
#include <memory>

#include <QtDesigner/private/formwindowbase_p.h>
#include <QtDesigner/private/qdesigner_propertycommand_p.h>
#include <QtDesigner/private/qdesigner_utils_p.h>
#include <QtDesigner/private/qdesigner_dnditem_p.h>
#include <QtDesigner/private/qtresourcemodel_p.h>
#include <QtDesigner/private/ui4_p.h>

namespace {
// A palette entry on its way to the form, as the palette's own drag makes it.
// The item takes the form text and releases the decoration itself.
class PaletteDropItem : public qdesigner_internal::QDesignerDnDItem
{
public:
    // The caption label serves both as the drag decoration and as the widget handed to init, and
    // it is placed at the global drop point.
    PaletteDropItem(DomUI *ui, const QString &caption, const QPoint &globalPos)
        : QDesignerDnDItem(CopyDrop)
    {
        auto *decoration = new QLabel(caption);
        decoration->adjustSize();
        decoration->move(globalPos);
        init(ui, decoration, decoration, globalPos);
    }
};
} // namespace

namespace {
// A function-local static, so one key is shared by every designer, and setBaseKey replaces it for
// all of them.
QString &baseKeyStorage()
{
    static QString key = QStringLiteral("Software\\Quorvia\\ComponentDesigner");
    return key;
}
} // namespace

QString FormDesigner::baseKey()
{
    return baseKeyStorage();
}

// Affects later loads and saves of every designer, since loadChangesFromStore and
// saveChangesToStore read the key each time they run.
void FormDesigner::setBaseKey(const QString &key)
{
    baseKeyStorage() = key;
}

FormDesigner::FormDesigner(QWidget *host)
    : QObject(host)
    , m_host(host)
    , m_engine(new ScriptEngine(this))
{
    // The stored design is loaded on the next event-loop turn rather than here, so loadChanges
    // handlers connected after construction still get the chance to take it over.
    QTimer::singleShot(0, this, &FormDesigner::firstPass);
    connect(m_engine, &ScriptEngine::runtimeError, this, &FormDesigner::showScriptError);
}

void FormDesigner::showScriptError(const ScriptError &error)
{
    // The error is kept so that beginDesign can mark its line in the code editor when designing
    // starts later.
    m_scriptError = error;
    if (m_active && codeEditor())
        codeEditor()->markErrorLine(error.line);
    emit scriptError(error);
}

FormDesigner::~FormDesigner()
{
    // Unlike endDesign, the design is neither read back nor applied. The form window is only
    // detached from the tools, removed from the manager and deleted.
    if (!m_formWindow)
        return;
    // the window goes while it is designed: the form goes without applying
    DesignCore *dc = DesignCore::instance();
    DesignTools::instance()->detach(this);
    QDesignerFormWindowInterface *fw = m_formWindow;
    // Cleared before removal, so any method reached meanwhile finds no form window and takes its
    // not-designing path.
    m_formWindow = nullptr;
    dc->core()->formWindowManager()->removeFormWindow(fw);
    if (dc->activeDesigner() == this)
        dc->setActiveDesigner(nullptr);
    delete fw;
}

void FormDesigner::firstPass()
{
    bool processed = false;
    // A loadChanges handler that sets processed takes over loading. Otherwise the registry store
    // is read, and a failure is reported through designError.
    emit loadChanges(&processed);
    if (!processed) {
        QString error;
        if (!loadChangesFromStore(&error))
            emit designError(error);
    }
}

QString FormDesigner::designKey() const
{
    // An explicit changes key wins over the host's object name. An empty result means nothing is
    // loaded, and saveChangesToStore refuses to save.
    if (!m_changesKey.isEmpty())
        return m_changesKey;
    return m_host ? m_host->objectName() : QString();
}

void FormDesigner::setShowComponentCaptions(bool shown)
{
    m_showCaptions = shown;
    // The setting is static on ComponentIcon, so it changes the captions of every designer's
    // icons, not only this one's.
    ComponentIcon::setCaptionsShown(shown);
}

void FormDesigner::setLimits(const QString &componentName, DesignLimits limits)
{
    m_limits.insert(componentName, limits);
}

DesignLimits FormDesigner::limits(const QString &componentName) const
{
    // A component with no entry gets AllDesignLimits, so anything not restricted through setLimits
    // is allowed.
    return m_limits.value(componentName, AllDesignLimits);
}

QObject *FormDesigner::liveObject(QObject *designObject, const QString &name) const
{
    // Maps a form-window object to the host's real object. The main container maps to the host,
    // and any other object maps to the host component with the given name. When nothing matches,
    // or there is no host, the design object itself is returned.
    if (!m_host || !designObject)
        return designObject;
    if (m_formWindow && designObject == m_formWindow->mainContainer())
        return m_host;
    for (QObject *c : DesignBuilder::components(m_host))
        if (c->objectName() == name)
            return c;
    return designObject;
}

bool FormDesigner::mayEditProperty(QObject *designObject, const QString &propertyName, const QString &componentName)
{
    // Permission is decided in three steps: the component's Edit limit, then the read-only-names
    // setting for objectName, then the editProperty signal, whose handlers may clear allow. The
    // main container is always looked up under the host's name.
    QString name = componentName.isEmpty() ? designObject->objectName() : componentName;
    if (m_formWindow && designObject == m_formWindow->mainContainer())
        name = m_host->objectName();
    if (!limits(name).testFlag(DesignLimit::Edit))
        return false;
    if (m_namesReadOnly && propertyName == QLatin1String("objectName"))
        return false;
    bool allow = true;
    // Handlers see objectName as Name, so renaming emits editProperty(object, "Name", &allow).
    const QString shown = propertyName == QLatin1String("objectName") ? QStringLiteral("Name") : propertyName;
    emit editProperty(liveObject(designObject, name), shown, &allow);
    return allow;
}

void FormDesigner::setScript(const QString &script)
{
    m_script = script;
    // While designing, the shared code editor holds the script, and design() reads it from there.
    if (m_active)
        if (CodeEditor *editor = codeEditor())
            editor->setPlainText(script);
}

CodeEditor *FormDesigner::codeEditor() const
{
    return DesignTools::instance()->codeEditor();
}

DesignData FormDesigner::design() const
{
    // The form text comes, in order of preference, from the open form window (with collections
    // merged by storedForm), from the last applied text, or from the host saved as it stands. The
    // script is read from the code editor only while active.
    DesignData d;
    d.formName = m_host ? m_host->objectName() : QString();
    if (m_formWindow)
        d.ui = storedForm(m_formWindow->contents());
    else if (!m_ui.isEmpty())
        d.ui = m_ui; // the window as last designed or applied
    else if (m_host)
        d.ui = DesignBuilder().save(m_host); // never designed: as it stands
    d.script = (m_active && codeEditor()) ? codeEditor()->toPlainText() : m_script;
    return d;
}

bool FormDesigner::applyDesign(const DesignData &data, QString *error)
{
    if (!m_host) {
        *error = tr("The designed window no longer exists.");
        return false;
    }
    // An empty form text leaves the host's components untouched, but the script is still replaced
    // and rebound. DesignBuilder may remove a component only if that component's Delete limit
    // allows it.
    if (!data.ui.isEmpty()) {
        DesignBuilder builder;
        const auto mayRemove = [this](QObject *c) { return limits(c->objectName()).testFlag(DesignLimit::Delete); };
        if (!builder.apply(data.ui, m_host, error, mayRemove))
            return false;
        // Remembered only after a successful apply, so that design() can fall back to it later.
        m_ui = data.ui;
    }
    m_script = data.script;
    bindScript();
    return true;
}

void FormDesigner::bindScript()
{
    // Names bound last time are removed first, so components that a design removed no longer reach
    // the engine.
    for (const QString &name : std::as_const(m_boundNames))
        m_engine->removeObject(name);
    m_boundNames.clear();
    if (!m_host)
        return;
    for (QObject *c : DesignBuilder::components(m_host)) {
        m_engine->addObject(c->objectName(), c);
        m_boundNames.append(c->objectName());
    }
    // The host is bound under its own name only when it has one.
    if (!m_host->objectName().isEmpty()) {
        m_engine->addObject(m_host->objectName(), m_host);
        m_boundNames.append(m_host->objectName());
    }
    // A blank script loads an empty script, so the previous script stops running, and nothing is
    // run.
    if (m_script.trimmed().isEmpty()) {
        m_engine->loadScript(QString());
        return;
    }
    // Cleared before compiling, so a later beginDesign marks only an error that comes from this
    // script.
    m_scriptError = ScriptError();
    if (!m_engine->loadScript(m_script)) {
        showScriptError(m_engine->lastError()); // a compile error
        return;
    }
    m_engine->run();
}

bool FormDesigner::loadChangesFromStore(QString *error)
{
    const QString key = designKey();
    // With no key, nothing is looked up, and the window counts as having nothing stored.
    const auto value = key.isEmpty() ? std::nullopt : Registry::instance().value(Hive::CurrentUser, baseKey(), key);
    // Only a non-empty binary value counts as a stored design. A failed read or apply returns
    // false with the error set, yet the window's script objects are still bound.
    if (value && value->type == RegValue::Binary && !value->binary.isEmpty()) {
        DesignData data;
        if (DesignStream::read(value->binary, &data, error) && applyDesign(data, error))
            return true;
        bindScript(); // the window as it is keeps its script objects
        return false;
    }
    bindScript(); // nothing stored: the window's components are its script objects all the same
    return true;
}

bool FormDesigner::saveChangesToStore(QString *error)
{
    const QString key = designKey();
    if (key.isEmpty()) {
        *error = tr("The window has no name to store its design under.");
        return false;
    }
    // The design is serialised by DesignStream and stored as a binary value for the current user,
    // under the base key and the design key.
    if (!Registry::instance().setBinary(Hive::CurrentUser, baseKey(), key, DesignStream::write(design()))) {
        *error = tr("The design could not be stored: %1").arg(Registry::instance().lastError());
        return false;
    }
    return true;
}

namespace {
// The palette's entry for a class as the form text a drop takes (its widget
// wrapped in a form, whose children the form takes); null when there is none.
DomUI *paletteEntry(const QString &className)
{
    // Takes the first widget-box entry named className and wraps its widget element in a QWidget
    // form. For example, <ui language="c++"><widget class="TButton" name="Button"/></ui> becomes
    // <ui><widget class="QWidget"><widget class="TButton" name="Button"/></widget></ui>.
    QDesignerWidgetBoxInterface *box = DesignCore::instance()->widgetBox();
    QString xml;
    // The outer loop stops once a match fills xml, since the break leaves only the inner loop.
    for (int i = 0; i < box->categoryCount() && xml.isEmpty(); ++i) {
        const QDesignerWidgetBoxInterface::Category category = box->category(i);
        for (int j = 0; j < category.widgetCount(); ++j)
            if (category.widget(j).name() == className) {
                xml = category.widget(j).domXml();
                break;
            }
    }
    // The slice runs from the first <widget up to the last </ui>. If there is no entry, or a
    // marker is missing, the result is null.
    const qsizetype start = xml.indexOf(QLatin1String("<widget"));
    const qsizetype end = xml.lastIndexOf(QLatin1String("</ui>"));
    if (xml.isEmpty() || start < 0 || end < start)
        return nullptr;
    xml = QStringLiteral("<ui><widget class=\"QWidget\">") + xml.mid(start, end - start) + QStringLiteral("</widget></ui>");
    auto *ui = new DomUI;
    QXmlStreamReader reader(xml);
    // Only the first start element, <ui>, is handed to DomUI::read, which reads the rest of that
    // element itself.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            ui->read(reader);
            break;
        }
    }
    // A non-null result is owned by the caller until it is handed to a PaletteDropItem.
    if (reader.hasError() || !ui->elementWidget()) {
        delete ui;
        return nullptr;
    }
    return ui;
}
} // namespace

bool FormDesigner::dropComponent(const QString &className, const QPoint &position)
{
    // dropWidgets needs the form window as a FormWindowBase. Any other form window, or no form at
    // all, returns false.
    auto *fw = qobject_cast<qdesigner_internal::FormWindowBase *>(m_formWindow.data());
    if (!fw)
        return false;
    // Refreshed first, so that classes registered after designing began can be found in the widget
    // box.
    DesignCore::instance()->refreshPalette();
    DomUI *ui = paletteEntry(className);
    if (!ui)
        return false;
    // into the innermost container at the place, as a drag from the palette
    // lets go there
    QWidget *main = fw->mainContainer();
    QWidget *target = main;
    QDesignerWidgetDataBaseInterface *classes = fw->core()->widgetDataBase();
    // Walks up from the widget under position to the first managed container, passing over
    // unmanaged parts and non-containers. The main container is the fallback.
    for (QWidget *w = main->childAt(position); w && w != main; w = w->parentWidget()) {
        if (fw->isManaged(w) && classes->isContainer(w)) {
            target = w;
            break;
        }
    }
    const QPoint global = main->mapToGlobal(position);
    PaletteDropItem item(ui, className, global);
    return fw->dropWidgets({&item}, target, global);
}

bool FormDesigner::dragComponent(const QString &className)
{
    DomUI *ui = paletteEntry(className);
    if (!ui)
        return false;
    // the drag owns the item and releases it when it ends
    auto *item = new PaletteDropItem(ui, className, QCursor::pos());
    // Starts the manager's drag at the current cursor position. A true result means only that the
    // drag began.
    DesignCore::instance()->core()->formWindowManager()->dragItems({item});
    return true;
}

bool FormDesigner::setActive(bool active)
{
    // Asking for the current state returns true without any signal.
    if (active == m_active)
        return true;
    bool allow = true;
    // Handlers may veto the change. A failed beginDesign leaves m_active false and emits no
    // activeChanged.
    emit activeChanging(active, &allow);
    if (!allow)
        return false;
    if (active) {
        if (!beginDesign())
            return false;
        m_active = true;
    } else {
        endDesign();
        m_active = false;
    }
    emit activeChanged(m_active);
    return true;
}

bool FormDesigner::beginDesign()
{
    if (!m_host)
        return false;
    DesignCore *dc = DesignCore::instance();
    // Only one designer designs at a time, so another active one is ended first, which applies its
    // design.
    if (dc->activeDesigner() && dc->activeDesigner() != this)
        dc->activeDesigner()->setActive(false);
    QDesignerFormEditorInterface *core = dc->core();
    dc->refreshPalette(); // classes registered since the last design
    // The form text is taken from the host before any window is recreated or any component is
    // hidden.
    const QString ui = DesignBuilder().save(m_host);
    if (m_recreateWindows)
        recreateHiddenWindows();
    // Must come before the hiding loop. backdrops() skips widgets that are not visible to the
    // host, and that loop hides every direct child widget.
    const QList<Backdrop> backdrops = this->backdrops();

    // the live components step aside for the form that stands in their place
    m_hidden.clear();
    for (QObject *child : m_host->children()) {
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow()) {
            // Each child's visibility is remembered, so restoring it keeps an already hidden child
            // hidden.
            m_hidden.insert(w, w->isVisibleTo(m_host));
            w->hide();
        }
    }

    QDesignerFormWindowManagerInterface *manager = core->formWindowManager();
    QDesignerFormWindowInterface *fw = manager->createFormWindow(m_host, Qt::Widget);
    fw->setObjectName(QStringLiteral("qt_designForm"));
    // Marked through DesignBuilder, the same mark that backdrops() tests with isExcluded.
    DesignBuilder::setExcluded(fw);
    // Each form window gets a new, empty resource set of its own.
    fw->setResourceSet(core->resourceModel()->addResourceSet({}));
    manager->addFormWindow(fw);
    QString error;
    QByteArray bytes = ui.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // If the form text cannot be loaded, the form window is deleted and every hidden child gets
    // its saved visibility back.
    if (!fw->setContents(&buffer, &error)) {
        delete fw;
        for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it)
            it.key()->setVisible(it.value());
        emit designError(error);
        return false;
    }
    // With snapping on, the grid is 8 pixels. Otherwise a 1-pixel grid leaves positions free.
    fw->setGrid(m_snapToGrid ? QPoint(8, 8) : QPoint(1, 1));
    // Covers the host's client area. The event filter installed below keeps it that way when the
    // host is resized.
    fw->setGeometry(m_host->rect());
    fw->show();
    m_formWindow = fw;
    showBackdrops(backdrops);
    m_host->installEventFilter(this);
    dc->setActiveDesigner(this);
    manager->setActiveFormWindow(fw);
    // The form starts with no selection and a clean dirty flag, so loading the contents does not
    // count as a change.
    fw->clearSelection(false);
    fw->setDirty(false);

    // A component that makes parts of its own (a navigator its buttons) gets
    // them from the design as well: the design's, which the form manages,
    // stand for them, its own step aside.
    if (QWidget *main = fw->mainContainer()) {
        for (QWidget *w : main->findChildren<QWidget *>()) {
            if (!fw->isManaged(w) || !w->parentWidget() || w->objectName().isEmpty())
                continue;
            // An unmanaged direct sibling with the same name and the exact same class is hidden.
            // For example, a managed button First hides an unmanaged sibling button First.
            for (QWidget *own : w->parentWidget()->findChildren<QWidget *>(w->objectName(), Qt::FindDirectChildrenOnly))
                if (own != w && !fw->isManaged(own) && own->metaObject() == w->metaObject())
                    own->hide();
        }
    }
    // components whose limits hide them
    if (QWidget *main = fw->mainContainer()) {
        // A managed widget whose Show limit is cleared stays on the form but is hidden.
        for (QWidget *w : main->findChildren<QWidget *>())
            if (fw->isManaged(w) && !limits(w->objectName()).testFlag(DesignLimit::Show))
                w->hide();
    }
    if (QWidget *main = fw->mainContainer()) {
        // Icons already on the form get their collection properties hidden in the inspector, and
        // the widgetManaged connection below does the same for icons added later.
        for (auto *icon : main->findChildren<ComponentIcon *>())
            tidyInspectorProperties(icon);
        // the window's caption follows the form's as it is typed
        main->installEventFilter(this);
    }
    connect(fw, &QDesignerFormWindowInterface::widgetManaged, this,
            [this](QWidget *w) { tidyInspectorProperties(w); });
    // The baseline for checkChange, taken once setup is complete so that none of the setup counts
    // as a user change.
    m_snapshot = snapshot();
    // Every change of the history index, undo and redo included, triggers a limit check.
    connect(fw->commandHistory(), &QUndoStack::indexChanged, this, &FormDesigner::checkChange);
    connect(fw, &QDesignerFormWindowInterface::selectionChanged, this, &FormDesigner::checkSelection);
    DesignTools::instance()->attach(this);
    // An error left by an earlier bindScript is marked in the editor, which is attached only now.
    if (m_scriptError.isError())
        codeEditor()->markErrorLine(m_scriptError.line);
    return true;
}

void FormDesigner::endDesign()
{
    if (!m_formWindow)
        return;
    // Read while m_active is still true and the form window still exists, since design() uses both
    // the form's contents and the code editor.
    DesignData data = design();
    DesignCore *dc = DesignCore::instance();
    DesignTools::instance()->detach(this);
    m_host->removeEventFilter(this);
    QDesignerFormWindowInterface *fw = m_formWindow;
    m_formWindow = nullptr;
    dc->core()->formWindowManager()->removeFormWindow(fw);
    if (dc->activeDesigner() == this)
        dc->setActiveDesigner(nullptr);
    delete fw;

    // A child that was deleted during design has a null key and is skipped.
    for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it)
        if (it.key())
            it.key()->setVisible(it.value());
    m_hidden.clear();

    QString error;
    // On failure the host keeps its components as they stand, and no save is attempted.
    if (!applyDesign(data, &error)) {
        emit designError(error);
        return;
    }
    // components the design added are shown with the window
    for (QObject *c : DesignBuilder::components(m_host))
        if (auto *w = qobject_cast<QWidget *>(c); w && w->parentWidget() && !w->isVisibleTo(m_host)
                                                 && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    if (m_storeChanges) {
        bool processed = false;
        // A saveChanges handler that sets processed replaces the registry save.
        emit saveChanges(&processed);
        if (!processed && !saveChangesToStore(&error))
            emit designError(error);
    }
}

QList<FormDesigner::Backdrop> FormDesigner::backdrops() const
{
    QList<Backdrop> out;
    if (!m_host)
        return out;
    const QList<QObject *> designed = DesignBuilder::components(m_host);
    // Collects pictures of widgets that DesignBuilder excludes but that show on the host, so the
    // form looks like the window. Each must be a visible, non-empty child widget (not a window)
    // whose holder is the host or a designed component.
    for (QWidget *w : m_host->findChildren<QWidget *>()) {
        QWidget *holder = w->parentWidget();
        if (!DesignBuilder::isExcluded(w) || w->isWindow() || !w->isVisibleTo(m_host) || w->size().isEmpty()
            || !holder || (holder != m_host && !designed.contains(holder)))
            continue;
        const QPixmap picture = w->grab();
        QPixmap faded(picture.size());
        faded.setDevicePixelRatio(picture.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        // The picture is drawn at 45% opacity onto a transparent pixmap of the same size and pixel
        // ratio.
        painter.setOpacity(0.45);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        out.append({holder == m_host ? QString() : holder->objectName(), w->geometry(), faded});
    }
    return out;
}

void FormDesigner::showBackdrops(const QList<Backdrop> &backdrops)
{
    QWidget *main = m_formWindow ? m_formWindow->mainContainer() : nullptr;
    if (!main)
        return;
    for (const Backdrop &b : backdrops) {
        QWidget *standIn = main;
        if (!b.holder.isEmpty()) {
            standIn = nullptr;
            // The managed widget named like the holder stands in for it. When several match, the
            // last one found wins, and when none does the picture is skipped.
            for (QWidget *w : main->findChildren<QWidget *>(b.holder))
                if (m_formWindow->isManaged(w))
                    standIn = w;
        }
        if (!standIn)
            continue;
        // below the components, and no target of the mouse: clicks and drops
        // reach the component that holds it
        auto *picture = new QLabel(standIn);
        picture->setObjectName(QStringLiteral("qt_designBackdrop"));
        picture->setPixmap(b.picture);
        picture->setGeometry(b.geometry);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->lower();
        picture->show();
    }
}

bool FormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // Never consumes an event. It only keeps the form over the host on resize and copies a title
    // typed on the form to the host.
    if (watched == m_host && event->type() == QEvent::Resize && m_formWindow)
        m_formWindow->setGeometry(m_host->rect());
    if (event->type() == QEvent::WindowTitleChange && m_formWindow && m_host && watched == m_formWindow->mainContainer())
        m_host->setWindowTitle(m_formWindow->mainContainer()->windowTitle());
    return QObject::eventFilter(watched, event);
}

namespace {
// A value that compares by content (icons and pictures by their cache key).
QVariant comparable(const QVariant &v)
{
    // Copies of one icon or pixmap share a cache key, so an unchanged picture compares equal.
    // Types without equality compare by their string form.
    switch (v.metaType().id()) {
    case QMetaType::QIcon:
        return v.value<QIcon>().cacheKey();
    case QMetaType::QPixmap:
        return v.value<QPixmap>().cacheKey();
    default:
        return v.metaType().isEqualityComparable() ? v : QVariant(v.toString());
    }
}
} // namespace

QList<FormDesigner::ComponentState> FormDesigner::snapshot() const
{
    QList<ComponentState> out;
    // Records the main container and each managed widget with its name, geometry and comparable
    // properties, plus the name of its nearest managed ancestor. The main container and the parent
    // of its direct children are recorded under the host's name.
    if (!m_formWindow || !m_formWindow->mainContainer())
        return out;
    QWidget *main = m_formWindow->mainContainer();
    QList<QWidget *> widgets{main};
    for (QWidget *w : main->findChildren<QWidget *>())
        if (m_formWindow->isManaged(w))
            widgets.append(w);
    for (QWidget *w : std::as_const(widgets)) {
        ComponentState s;
        s.widget = w;
        s.name = w == main ? m_host->objectName() : w->objectName();
        QWidget *p = w->parentWidget();
        while (p && p != main && !m_formWindow->isManaged(p))
            p = p->parentWidget();
        s.parentName = !p ? QString() : (p == main ? m_host->objectName() : p->objectName());
        s.geometry = w->geometry();
        const QMetaObject *mo = w->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty mp = mo->property(i);
            if (!mp.isStored() || !mp.isDesignable() || !mp.isWritable())
                continue;
            const QByteArray name(mp.name());
            // Left out because the geometry field covers them, and checkChange tests moves and
            // resizes separately.
            if (name == "geometry" || name == "pos" || name == "size")
                continue;
            s.properties.insert(name, comparable(mp.read(w)));
        }
        // Dynamic properties, such as collection texts, count as well, except Qt's own _q_ ones.
        for (const QByteArray &name : w->dynamicPropertyNames())
            if (!name.startsWith("_q_"))
                s.properties.insert(name, comparable(w->property(name.constData())));
        out.append(s);
    }
    return out;
}

void FormDesigner::checkChange()
{
    // m_reverting keeps the undo issued below from being checked again.
    if (m_reverting || !m_formWindow)
        return;
    const QList<ComponentState> now = snapshot();
    // Keyed by widget pointer, so a renamed widget still matches its old state and is judged under
    // its old name.
    QHash<QWidget *, const ComponentState *> before;
    for (const ComponentState &s : std::as_const(m_snapshot))
        if (s.widget)
            before.insert(s.widget, &s);

    bool refused = false;
    QSet<QWidget *> present;
    for (const ComponentState &s : now) {
        present.insert(s.widget);
        const ComponentState *old = before.value(s.widget);
        if (!old) {
            // inserted (dropped, pasted or undone delete)
            if (!limits(s.parentName).testFlag(DesignLimit::InsertInto))
                refused = true;
            continue;
        }
        const DesignLimits l = limits(old->name);
        // Reparenting needs Move on the widget and InsertInto on the new parent. For example,
        // moving Edit1 from Panel1 to Panel2 is refused when Panel2 lacks InsertInto.
        if (old->parentName != s.parentName
            && (!l.testFlag(DesignLimit::Move) || !limits(s.parentName).testFlag(DesignLimit::InsertInto)))
            refused = true;
        if (s.widget != m_formWindow->mainContainer()) {
            if (old->geometry.topLeft() != s.geometry.topLeft() && !l.testFlag(DesignLimit::Move))
                refused = true;
            if (old->geometry.size() != s.geometry.size() && !l.testFlag(DesignLimit::Resize))
                refused = true;
        } else if (old->geometry.size() != s.geometry.size() && !l.testFlag(DesignLimit::Resize)) {
            refused = true;
        }
        // Each changed or new property asks mayEditProperty, which can emit editProperty, under
        // the widget's old name.
        for (auto it = s.properties.cbegin(); it != s.properties.cend() && !refused; ++it) {
            const QVariant was = old->properties.value(it.key());
            if (was == it.value())
                continue;
            if (!mayEditProperty(s.widget, QString::fromLatin1(it.key()), old->name))
                refused = true;
        }
        // A property that has disappeared counts as an edit as well.
        for (auto it = old->properties.cbegin(); it != old->properties.cend() && !refused; ++it)
            if (!s.properties.contains(it.key()) && !mayEditProperty(s.widget, QString::fromLatin1(it.key()), old->name))
                refused = true;
        if (refused)
            break;
    }
    // Deletions are checked last. Any earlier widget that is now missing or destroyed needs
    // Delete.
    if (!refused) {
        for (const ComponentState &s : std::as_const(m_snapshot))
            if (!s.widget || !present.contains(s.widget))
                if (!limits(s.name).testFlag(DesignLimit::Delete)) {
                    refused = true;
                    break;
                }
    }
    if (refused) {
        m_reverting = true;
        // Undoes the whole step that failed, and m_snapshot stays as it was.
        m_formWindow->commandHistory()->undo();
        m_reverting = false;
        if (QDesignerPropertyEditorInterface *pe = DesignCore::instance()->propertyEditor())
            pe->setObject(pe->object());
        return;
    }
    m_snapshot = now;
}

void FormDesigner::checkSelection()
{
    if (!m_formWindow || m_reverting)
        return;
    QDesignerFormWindowCursorInterface *cursor = m_formWindow->cursor();
    QList<QWidget *> refused;
    // Every selected widget without Select is deselected. The main container is judged by the
    // host's name.
    for (int i = 0; i < cursor->selectedWidgetCount(); ++i) {
        QWidget *w = cursor->selectedWidget(i);
        const QString name = w == m_formWindow->mainContainer() ? m_host->objectName() : w->objectName();
        if (!limits(name).testFlag(DesignLimit::Select))
            refused.append(w);
    }
    // Guards against the selection signals that the deselecting itself raises.
    m_reverting = true;
    for (QWidget *w : std::as_const(refused))
        m_formWindow->selectWidget(w, false);
    m_reverting = false;
    // a component that may not be edited shows its properties read-only
    if (QDesignerPropertyEditorInterface *pe = DesignCore::instance()->propertyEditor()) {
        QWidget *current = cursor->current();
        const QString name = current == m_formWindow->mainContainer() ? m_host->objectName()
                                                                        : (current ? current->objectName() : QString());
        // The property editor is read-only for a current widget whose Edit limit is cleared, and
        // editable otherwise, including when nothing is current.
        const bool readOnly = current && !limits(name).testFlag(DesignLimit::Edit);
        if (pe->isReadOnly() != readOnly)
            pe->setReadOnly(readOnly);
    }
    DesignTools::instance()->selectionChanged(this);
}

// ---- collection properties --------------------------------------------------

namespace {
// The class a designed component stands for: its component class for an icon.
const QMetaObject *componentMeta(QWidget *designObject)
{
    // An icon gives its component class's meta object, which may be null. Any other widget gives
    // its own.
    if (auto *icon = qobject_cast<ComponentIcon *>(designObject))
        return icon->componentMetaObject();
    return designObject ? designObject->metaObject() : nullptr;
}
} // namespace

QStringList FormDesigner::collectionProperties(QWidget *designObject) const
{
    QStringList out;
    // Lists the writable properties that DesignCollection recognises, for icons only.
    if (!qobject_cast<ComponentIcon *>(designObject))
        return out; // collections travel with non-visual components
    const QMetaObject *mo = componentMeta(designObject);
    if (!mo) {
        // When the icon knows no meta object, the class of the live component is used, if
        // liveObject finds one.
        QObject *live = const_cast<FormDesigner *>(this)->liveObject(designObject, designObject->objectName());
        mo = live != designObject ? live->metaObject() : nullptr;
    }
    for (int i = 0; mo && i < mo->propertyCount(); ++i)
        if (DesignCollection::isCollectionProperty(mo->property(i)) && mo->property(i).isWritable())
            out.append(QString::fromLatin1(mo->property(i).name()));
    return out;
}

QString FormDesigner::collectionText(QWidget *designObject, const QString &property) const
{
    if (!designObject)
        return {};
    // The collection text lives in a property of the design object with the collection's name.
    const QVariant value = designObject->property(property.toLatin1().constData());
    // a property the form window added holds its text in the form window's own wrapper
    using StringValue = qdesigner_internal::PropertySheetStringValue;
    if (value.metaType() == QMetaType::fromType<StringValue>())
        return value.value<StringValue>().value();
    return value.toString();
}

int FormDesigner::collectionCount(QWidget *designObject, const QString &property) const
{
    // Counts by building a full copy from the text, and gives 0 when no copy can be made.
    const std::unique_ptr<DesignCollection> copy(collectionCopy(designObject, property));
    return copy ? copy->count() : 0;
}

DesignCollection *FormDesigner::collectionCopy(QWidget *designObject, const QString &property) const
{
    // Returns a new collection, owned by the caller and filled from the design object's text, or
    // null. Passing this check means designObject is an icon, so icon below is non-null.
    if (!collectionProperties(designObject).contains(property))
        return nullptr;
    // a new component of the class lends its (empty) collection's class
    const auto *icon = qobject_cast<ComponentIcon *>(designObject);
    std::unique_ptr<QObject> sample(ComponentRegistry::instance().create(icon->componentClass(), nullptr));
    QObject *live = const_cast<FormDesigner *>(this)->liveObject(designObject, designObject->objectName());
    // The collection's class comes from a fresh component of the icon's class, or else from the
    // live object.
    QObject *model = sample ? sample.get() : (live != designObject ? live : nullptr);
    DesignCollection *source = DesignCollection::collectionOf(model, property.toLatin1().constData());
    if (!source)
        return nullptr;
    // newInstance needs an invokable constructor that takes a QObject parent. Without one the copy
    // is null.
    auto *copy = qobject_cast<DesignCollection *>(source->metaObject()->newInstance(Q_ARG(QObject *, nullptr)));
    if (!copy)
        return nullptr;
    const QString text = collectionText(designObject, property);
    QString error;
    // Empty text leaves the new collection empty, while text that cannot be parsed gives null.
    if (!text.isEmpty() && !copy->fromText(text, &error)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void FormDesigner::tidyInspectorProperties(QWidget *designObject) const
{
    if (!m_formWindow)
        return;
    QDesignerFormEditorInterface *core = m_formWindow->core();
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(core->extensionManager(), designObject);
    if (!sheet)
        return;
    // Collection properties are hidden in the inspector and edited through editCollection instead.
    for (const QString &property : collectionProperties(designObject))
        if (const int index = sheet->indexOf(property); index >= 0)
            sheet->setVisible(index, false);
}

QString FormDesigner::storedForm(const QString &ui) const
{
    // Adds to the form text, for each managed icon, each collection as a string property and each
    // dynamic property that is a non-flag enum of its component class as a number.
    QWidget *main = m_formWindow ? m_formWindow->mainContainer() : nullptr;
    if (!main)
        return ui;
    QHash<QString, QList<DomProperty *>> added; // component name -> its collections
    for (auto *icon : main->findChildren<ComponentIcon *>()) {
        if (!m_formWindow->isManaged(icon))
            continue;
        for (const QString &property : collectionProperties(icon)) {
            auto *p = new DomProperty;
            p->setAttributeName(property);
            p->setAttributeStdset(0);
            auto *text = new DomString;
            text->setText(collectionText(icon, property));
            p->setElementString(text);
            added[icon->objectName()].append(p);
        }
        const QMetaObject *mo = componentMeta(icon);
        for (const QByteArray &name : icon->dynamicPropertyNames()) {
            const int at = mo ? mo->indexOfProperty(name.constData()) : -1;
            // Properties not found on the component class, non-enums and flags are skipped.
            if (at < 0 || !mo->property(at).isEnumType() || mo->property(at).isFlagType())
                continue;
            auto *p = new DomProperty;
            p->setAttributeName(QString::fromLatin1(name));
            p->setAttributeStdset(0);
            p->setElementNumber(icon->property(name.constData()).toInt());
            added[icon->objectName()].append(p);
        }
    }
    if (added.isEmpty())
        return ui;
    DomUI dom;
    QXmlStreamReader reader(ui);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            dom.read(reader);
            break;
        }
    }
    // Unreadable text is returned unchanged, and the prepared properties are freed.
    if (reader.hasError() || !dom.elementWidget()) {
        for (const auto &list : std::as_const(added))
            qDeleteAll(list);
        return ui;
    }
    std::function<void(DomWidget *)> visit = [&](DomWidget *w) {
        if (const auto it = added.find(w->attributeName()); it != added.end()) {
            QList<DomProperty *> props = w->elementProperty();
            for (DomProperty *p : std::as_const(*it)) {
                // An existing property of the same name is deleted and replaced, so each name
                // appears once.
                for (qsizetype i = props.size() - 1; i >= 0; --i)
                    if (props.at(i)->attributeName() == p->attributeName())
                        delete props.takeAt(i);
                props.append(p);
            }
            w->setElementProperty(props);
            // Once placed, the properties belong to the DOM. Erasing the entry leaves only the
            // unplaced ones for the cleanup below.
            added.erase(it);
        }
        for (DomWidget *child : w->elementWidget())
            visit(child);
    };
    visit(dom.elementWidget());
    for (const auto &list : std::as_const(added))
        qDeleteAll(list);
    QString out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    dom.write(writer);
    writer.writeEndDocument();
    return out;
}

bool FormDesigner::setCollectionText(QWidget *designObject, const QString &property, const QString &text)
{
    if (!m_formWindow || !collectionProperties(designObject).contains(property))
        return false;
    // The text is validated by parsing it into a copy before anything on the form changes.
    std::unique_ptr<DesignCollection> check(collectionCopy(designObject, property));
    QString error;
    if (!check || !check->fromText(text, &error))
        return false;
    if (!mayEditProperty(designObject, property))
        return false;
    QDesignerFormEditorInterface *core = m_formWindow->core();
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(core->extensionManager(), designObject);
    if (!sheet)
        return false;
    const int index = sheet->indexOf(property);
    // The second argument marks the value as not translatable. The wrapper is the same one that
    // collectionText unwraps.
    const QVariant value = QVariant::fromValue(qdesigner_internal::PropertySheetStringValue(text, false));
    QUndoStack *history = m_formWindow->commandHistory();
    const int before = history->index();
    // one step of the history: a component new from the palette has no such
    // property yet, and one added starts empty
    history->beginMacro(tr("Change %1").arg(property));
    bool pushed = true;
    // A missing property is first added as a dynamic property in the same macro, then set.
    if (index < 0) {
        auto *add = new qdesigner_internal::AddDynamicPropertyCommand(m_formWindow);
        if (add->init({designObject}, designObject, property, value))
            history->push(add);
        else
            delete add;
    }
    auto *set = new qdesigner_internal::SetPropertyCommand(m_formWindow);
    if (set->init(designObject, property, value))
        history->push(set);
    else {
        delete set;
        pushed = false;
    }
    history->endMacro();
    // If setting failed after the add was pushed, the half-done step is undone.
    if (!pushed && history->index() != before)
        history->undo();
    // The add may have made the property visible again, so it is hidden once more.
    tidyInspectorProperties(designObject);
    // refused by the limit list or the edit-property event: undone at once
    return history->index() != before && collectionText(designObject, property) == text;
}

bool FormDesigner::editCollection(QWidget *designObject, const QString &property, QWidget *dialogParent)
{
    std::unique_ptr<DesignCollection> copy(collectionCopy(designObject, property));
    if (!copy) {
        emit designError(tr("The items of %1.%2 cannot be edited.").arg(designObject->objectName(), property));
        return false;
    }
    CollectionEditor editor(copy.get(), tr("Editing %1.%2").arg(designObject->objectName(), property), dialogParent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // An emptied collection is stored as empty text. Unchanged text returns false without touching
    // the history.
    const QString text = copy->count() > 0 ? copy->toText() : QString();
    if (text == collectionText(designObject, property))
        return false;
    return setCollectionText(designObject, property, text);
}

QString FormDesigner::componentClass(const QObject *designObject)
{
    // An icon reports the class it stands for, and any other object reports its own class name.
    if (const auto *icon = qobject_cast<const ComponentIcon *>(designObject))
        return icon->componentClass();
    return designObject ? QString::fromLatin1(designObject->metaObject()->className()) : QString();
}

namespace {
// The stored, writable properties of a component as an editor may change them.
QHash<QByteArray, QVariant> editableValues(const QObject *object)
{
    QHash<QByteArray, QVariant> values;
    const QMetaObject *mo = object->metaObject();
    // Starts after QObject's own properties, so objectName is never compared or written back.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        if (mp.isStored() && mp.isWritable())
            values.insert(mp.name(), mp.read(object));
    }
    return values;
}
} // namespace

bool FormDesigner::runOnComponent(QWidget *designObject, const std::function<bool(QObject *)> &run)
{
    // Runs an editor on the design object, or for an icon on a fresh component of its class, then
    // turns the property changes into one undoable form command.
    if (!m_formWindow || !designObject || !m_host)
        return false;
    QWidget *main = m_formWindow->mainContainer();
    const QString name = designObject == main ? m_host->objectName() : designObject->objectName();
    // the design's owner: the window, by its name
    QObject owner;
    owner.setObjectName(m_host->objectName());
    QObject *target = designObject;
    std::unique_ptr<QObject> standIn;
    auto *icon = qobject_cast<ComponentIcon *>(designObject);
    if (icon) {
        // a non-visual component is edited on a stand-in of its own class that
        // has the icon's values; a stand-in opens no data
        standIn.reset(ComponentRegistry::instance().create(icon->componentClass(), &owner));
        if (!standIn)
            return false;
        standIn->setObjectName(name);
        // Properties that start with _ are not copied, nor are Active and Connected.
        for (const QByteArray &p : icon->dynamicPropertyNames())
            if (!p.startsWith('_') && p != "Active" && p != "Connected")
                standIn->setProperty(p.constData(), icon->property(p.constData()));
        target = standIn.get();
    }
    const QHash<QByteArray, QVariant> before = editableValues(target);
    const bool reported = run(target);
    const QHash<QByteArray, QVariant> after = editableValues(target);
    QList<QPair<QByteArray, QVariant>> changes;
    // Compared through comparable, so equal icons and types without equality do not count as
    // changes.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (comparable(before.value(it.key())) != comparable(it.value()))
            changes.append({it.key(), it.value()});
    if (changes.isEmpty()) {
        if (reported) // changed what no property shows (a collection)
            m_formWindow->setDirty(true);
        return reported;
    }
    // the change goes through the form's undo stack, so that it may be undone
    // and the limits and the edit-property event are asked as for every change
    if (!icon)
        for (const auto &change : std::as_const(changes))
            target->setProperty(change.first.constData(), before.value(change.first));
    QDesignerFormWindowCursorInterface *cursor = m_formWindow->cursor();
    m_formWindow->beginCommand(tr("Edit %1").arg(name));
    for (const auto &change : std::as_const(changes))
        cursor->setWidgetProperty(designObject, QString::fromLatin1(change.first), change.second);
    m_formWindow->endCommand();
    if (QDesignerPropertyEditorInterface *pe = DesignCore::instance()->propertyEditor())
        if (pe->object() == designObject)
            pe->setObject(designObject);
    // True only if every value survived. A step refused by checkChange is undone, which leaves the
    // old value in place.
    bool kept = true;
    for (const auto &change : std::as_const(changes))
        kept = kept && designObject->property(change.first.constData()) == change.second;
    return kept;
}

bool FormDesigner::runPropertyEditor(QWidget *designObject, const QString &property, QWidget *dialogParent)
{
    if (!designObject)
        return false;
    const ComponentRegistry::PropertyEditor editor
        = ComponentRegistry::instance().propertyEditor(componentClass(designObject), property);
    // Needs an editor registered for the class and property, and permission to edit that property.
    if (!editor || !mayEditProperty(designObject, property))
        return false;
    return runOnComponent(designObject, [&](QObject *component) { return editor(dialogParent, component, property); });
}

bool FormDesigner::runComponentEditor(QWidget *designObject, int verb, QWidget *dialogParent)
{
    if (!designObject || !m_formWindow)
        return false;
    const ComponentRegistry::ComponentEditor *editor
        = ComponentRegistry::instance().componentEditor(componentClass(designObject));
    // an editor without verbs has its one edit as verb 0
    if (!editor || verb < 0 || verb >= qMax<qsizetype>(editor->verbs.size(), 1))
        return false;
    const QString name = designObject == m_formWindow->mainContainer() ? m_host->objectName() : designObject->objectName();
    if (!limits(name).testFlag(DesignLimit::Edit))
        return false;
    return runOnComponent(designObject, [&](QObject *component) { return editor->run(dialogParent, component, verb); });
}

namespace {
// QWidget::destroy is protected; its member pointer is taken through a subclass.
struct WindowRecreation : QWidget
{
    using QWidget::create;
    using QWidget::destroy;
};
} // namespace

void FormDesigner::recreateHiddenWindows()
{
    // every windowed component that is disabled or hidden gets a new window
    for (QObject *c : DesignBuilder::components(m_host)) {
        auto *w = qobject_cast<QWidget *>(c);
        // Only components that already have a native window and are disabled or hidden are
        // handled. destroy(true, true) drops the window and those of its children, and create(0,
        // true, true) makes a new one.
        if (!w || !w->internalWinId() || (w->isEnabled() && !w->isHidden()))
            continue;
        const bool hidden = w->isHidden();
        void (QWidget::*destroyWindow)(bool, bool) = &WindowRecreation::destroy;
        void (QWidget::*createWindow)(WId, bool, bool) = &WindowRecreation::create;
        (w->*destroyWindow)(true, true);
        (w->*createWindow)(0, true, true);
        // A component that was shown before is shown again after its new window is made.
        if (!hidden)
            w->show();
    }
}
