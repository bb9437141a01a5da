#include "tqvdesignedhost.h"

#include "adodataset.h"
#include "codeeditor.h"
#include "designbuilder.h"
#include "designfile.h"
#include "designstream.h"
#include "designtools.h"
#include "dbmessage.h"
#include "formdesigner.h"
#include "mainwindowlink.h"
#include "messageservice.h"
#include "registry.h"
#include "scriptengine.h"
#include "tqvinfogridform.h"
#include "twwdbcombobox.h"
#include "twwdbdatetimepicker.h"
#include "twwdbedit.h"
#include "twwdbgrid.h"
#include "twwdbrichedit.h"
#include "twwdbspinedit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// A window of its own: owned by the application, not by another component.
bool isForm(const QObject *object)
{
    if (qobject_cast<const TqvDesignedHost *>(object))
        return true;
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && (widget->isWindow() || qobject_cast<const QMdiSubWindow *>(widget->parentWidget()));
}

const char *const SaveChangesText = "Save changes to the current record?";

// Writes what is being typed into the data control that has the focus (a
// grid cell or an edit box of the window) to its field, as leaving the
// control would. False when the field refused it (the control showed why and
// keeps the text).
bool commitFocusedInput(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        return true;
    for (QWidget *w = focus; w && w != window; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<TwwDBGrid *>(w))
            return grid->commitEditor();
        if (auto *edit = qobject_cast<TwwDBEdit *>(w))
            return edit->commit();
        if (auto *picker = qobject_cast<TwwDBDateTimePicker *>(w))
            return picker->commit();
        if (auto *rich = qobject_cast<TwwDBRichEdit *>(w))
            return rich->commit();
        if (auto *combo = qobject_cast<TwwDBComboBox *>(w)) {
            combo->commit();
            return true;
        }
        if (auto *spin = qobject_cast<TwwDBSpinEdit *>(w)) {
            spin->commit();
            return true;
        }
    }
    return true;
}

// The palette is a list of pages: a strip lower than this shows hardly one entry.
constexpr int PaletteDockHeight = 170;
// Low enough for the palette's strip: its tabs and one row of buttons.
constexpr int PaletteStripHeight = 60;
const char *const UndockedHeightProperty = "_qv_undockedHeight";

// Puts a tool window into an area of the main window, filling it.
void dockInto(QWidget *tool, QWidget *area)
{
    if (!tool || !area)
        return;
    if (tool->parentWidget() != area) {
        tool->setParent(area, Qt::Widget);
        if (area->layout())
            area->layout()->addWidget(tool);
    }
    tool->show();
    tool->update();
}

// Takes a docked tool window out again: a sizeable tool window of its own.
void undock(QWidget *tool)
{
    if (!tool || !tool->parentWidget())
        return;
    if (QLayout *layout = tool->parentWidget()->layout())
        layout->removeWidget(tool);
    tool->setParent(nullptr, Qt::Tool);
}
} // namespace

QString ObtainChangesKey(const QString &ChangesKey, QObject *Component)
{
    if (!ChangesKey.isEmpty())
        return ChangesKey;
    if (!Component)
        return {};
    QObject *owner = nullptr;
    if (!isForm(Component)) {
        for (QObject *p = Component->parent(); p; p = p->parent()) {
            if (isForm(p)) {
                owner = p;
                break;
            }
        }
    }
    return (owner ? owner->objectName() : QString()) + Component->objectName();
}

TqvDesignedHost::TqvDesignedHost(QWidget *parent)
    : QWidget(parent)
    , m_designer(new FormDesigner(this))
{
    m_designer->setObjectName(QStringLiteral("FFormDesigner"));
    m_designer->setProperty("ShowInspector", true);
    m_designer->setShowComponentCaptions(false);
    m_designer->setProperty("SnapToGrid", true);
    m_designer->setProperty("RecreateWindows", false);
    m_designer->setProperty("ShowHints", true);
    m_designer->setProperty("ShowAlignPalette", false);
    m_designer->setProperty("Stored", true);
    m_designer->setStoreChanges(true);
    m_designer->setProperty("ToolsOnTop", true);
    m_designer->setProperty("ScriptLanguage", QStringLiteral("VBScript"));
    m_designer->setProperty("PaletteCustomizable", true);

    connect(m_designer, &FormDesigner::activeChanging, this, &TqvDesignedHost::FFormDesignerActiveChanging);
    connect(m_designer, &FormDesigner::activeChanged, this, &TqvDesignedHost::FFormDesignerActiveChanged,
            Qt::UniqueConnection);
    connect(m_designer, &FormDesigner::editProperty, this, &TqvDesignedHost::FFormDesignerEditProperty);
    connect(m_designer, &FormDesigner::loadChanges, this, [this](bool *processed) {
        FFormDesignerLoadChanges(processed);
    });
    // While designing the code editor marks the line; otherwise the user is told.
    connect(m_designer, &FormDesigner::scriptError, this, [this](const ScriptError &error) {
        if (!m_designer->isActive())
            ShowScriptError(error);
    });
}

void TqvDesignedHost::ShowScriptError(const ScriptError &error)
{
    const QString source = error.source.isEmpty() ? ScriptError::RuntimeSource : error.source;
    QString text = objectName() + QLatin1String(": ") + source;
    if (error.line > 0)
        text += tr(" on line %1").arg(error.line);
    text += QLatin1String(": ") + error.description;
    MessageService::show(QCoreApplication::applicationName(), text, MessageService::Exclamation, MessageService::Ok);
}

TqvDesignedHost::~TqvDesignedHost()
{
    // Going while designed: design mode ends with it, the tools leave the main window.
    if (m_designer && m_designer->isActive())
        FFormDesignerActiveChanged(false);
    // The designer is a part of this window and goes after its own part
    // (ending the design on its way): what it signals then must not reach it.
    if (m_designer)
        disconnect(m_designer, nullptr, this, nullptr);
}

ScriptEngine *TqvDesignedHost::scriptEngine() const
{
    return m_designer->scriptEngine();
}

void TqvDesignedHost::BeginDesign()
{
    if (!m_designer->isActive())
        m_designer->setActive(true);
}

void TqvDesignedHost::EndDesign()
{
    if (m_designer->isActive())
        m_designer->setActive(false);
}

bool TqvDesignedHost::CloseQuery()
{
    // Closing while designing ends the design, which stores it.
    if (m_designer->isActive())
        EndDesign();
    if (!commitFocusedInput(this))
        return false;
    QList<AdoDataSet *> pending;
    for (AdoDataSet *dataSet : findChildren<AdoDataSet *>())
        if (dataSet->isEditing())
            pending.append(dataSet);
    if (pending.isEmpty())
        return true;
    const auto answer = MessageService::show(QCoreApplication::applicationName(), QString::fromLatin1(SaveChangesText),
                                             MessageService::Question, MessageService::YesNoCancel);
    if (answer == MessageService::ResultCancel)
        return false;
    for (AdoDataSet *dataSet : std::as_const(pending)) {
        if (answer == MessageService::ResultNo) {
            dataSet->cancel();
        } else if (!dataSet->post()) {
            // Refused: the row keeps what was entered, the window stays open.
            DbMessage::error(dataSet->errorText());
            return false;
        }
    }
    return true;
}

void TqvDesignedHost::addScriptObject(const QString &name, QObject *object)
{
    scriptEngine()->addObject(name, object);
}

void TqvDesignedHost::removeScriptObject(const QString &name)
{
    scriptEngine()->removeObject(name);
}

void TqvDesignedHost::closeEvent(QCloseEvent *event)
{
    event->ignore();
    closeHandling();
}

void TqvDesignedHost::FormClose(QObject *, int &Action)
{
    Action = 0; // caNone
    closeHandling();
}

void TqvDesignedHost::releaseWhenIdle()
{
    ScriptEngine *engine = scriptEngine();
    if (!engine || !engine->isRunning()) {
        deleteLater();
        return;
    }
    if (m_releasePending)
        return;
    m_releasePending = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->hide();
    else if (isWindow())
        hide();
    // Deferred once more: the slot runs while the engine is still unwinding.
    connect(engine, &ScriptEngine::finished, this, &QObject::deleteLater, Qt::SingleShotConnection);
}

QString TqvDesignedHost::designsDir()
{
    const QString dir = qEnvironmentVariable("QUORVIA_DESIGNS_DIR");
    if (!dir.isEmpty())
        return dir;
    return QCoreApplication::applicationDirPath() + QLatin1String("/designs");
}

bool TqvDesignedHost::shippedDesign(const QString &formName, QByteArray *design, QString *error)
{
    design->clear();
    // A form name is a file name in the designs folder, never a path out of it.
    if (formName.isEmpty() || formName.contains(QLatin1Char('/')))
        return true;
    QFile file(QDir(designsDir()).filePath(formName + QLatin1String(".qvd")));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("The design file %1 could not be read: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    const auto entries = DesignFile::parse(file.readAll(), error);
    if (!entries)
        return false;
    for (const DesignFile::Entry &entry : *entries) {
        if (entry.name == formName && entry.value.type == RegValue::Binary) {
            *design = entry.value.binary;
            break;
        }
    }
    return true;
}

bool TqvDesignedHost::loadDesign(QString *error)
{
    const QString key = ObtainChangesKey(m_designer->changesKey(), this);
    QByteArray bytes;
    if (!key.isEmpty()) {
        const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), key);
        if (stored && stored->type == RegValue::Binary)
            bytes = stored->binary;
    }
    bool ok = true;
    bool kindDefault = false;
    if (bytes.isEmpty())
        ok = shippedDesign(objectName(), &bytes, error);
    if (ok && bytes.isEmpty() && !objectName().isEmpty()) {
        const QString fallback = defaultDesignName();
        if (!fallback.isEmpty() && fallback.compare(objectName(), Qt::CaseInsensitive) != 0) {
            ok = shippedDesign(fallback, &bytes, error);
            kindDefault = !bytes.isEmpty();
        }
    }
    DesignData data;
    if (ok && !bytes.isEmpty()) {
        ok = DesignStream::read(bytes, &data, error) && m_designer->applyDesign(data, error);
        if (ok) {
            if (kindDefault)
                setWindowTitle(QString(objectName()).replace(QLatin1Char('_'), QLatin1Char(' ')));
            return true;
        }
    }
    // Nothing applied: the window as it stands, its components its script objects.
    DesignData current;
    current.script = m_designer->script();
    QString ignored;
    m_designer->applyDesign(current, &ignored);
    return ok;
}

void TqvDesignedHost::SetupDesigner()
{
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        mainWindow->LoadPackages();
    m_designer->setProperty("PaletteCustomizable", true);
    SetupLimits();
    AddScriptObjects();
}

void TqvDesignedHost::AddScriptObjects()
{
    addScriptObject(QStringLiteral("Application"), qApp);
    MainWindowLink *mainWindow = MainWindowLink::current();
    QObject *settings = nullptr;
    if (mainWindow)
        settings = mainWindow->findComponent(QStringLiteral("qvSettingsForm"));
    addScriptObject(QStringLiteral("qvSettingsForm"), settings);
    addScriptObject(QStringLiteral("qvMainForm"), mainWindow ? mainWindow->mainWindow() : nullptr);
    addScriptObject(QStringLiteral("InfoForm"), qvInfoGridForm);
    if (!mainWindow)
        return;
    const QList<QWidget *> windows = mainWindow->childFormsInStackingOrder();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        auto *other = qobject_cast<TqvDesignedHost *>(windows.at(i));
        if (!other || other == this)
            continue;
        const QString name = other->objectName();
        if (name.isEmpty() || name == objectName() || name == QLatin1String("qvSettingsForm")
            || name == QLatin1String("InfoForm"))
            continue;
        addScriptObject(name, other);
    }
}

void TqvDesignedHost::limitWindowByName()
{
    if (m_limitedName == objectName())
        return;
    if (!m_limitedName.isEmpty())
        m_designer->setLimits(m_limitedName, AllDesignLimits);
    m_limitedName = objectName();
    if (!m_limitedName.isEmpty())
        m_designer->setLimits(m_limitedName, AllDesignLimits & ~DesignLimits(DesignLimit::Delete));
}

bool TqvDesignedHost::AllowEditProperty(QObject *, const QString &)
{
    return true;
}

void TqvDesignedHost::FFormDesignerLoadChanges(bool *Processed)
{
    QString error;
    loadDesign(&error);
    *Processed = true;
}

void TqvDesignedHost::FFormDesignerActiveChanging(bool, bool *Allow)
{
    *Allow = true;
    // Designing may have dropped the host's handlers: attach again.
    if (m_designer->isActive())
        connect(m_designer, &FormDesigner::activeChanged, this, &TqvDesignedHost::FFormDesignerActiveChanged,
                Qt::UniqueConnection);
}

void TqvDesignedHost::FFormDesignerActiveChanged(bool Active)
{
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        mainWindow->setDesignModeChecked(Active);
    if (Active) {
        DockDesignTools();
        if (!m_designer->property("RecreateWindows").toBool())
            RecreateHiddenWindows();
    } else {
        UndockDesignTools();
    }
}

void TqvDesignedHost::FFormDesignerEditProperty(QObject *Instance, const QString &PropertyName, bool *AllowEdit)
{
    if (!AllowEditProperty(Instance, PropertyName))
        *AllowEdit = false;
}

void TqvDesignedHost::RecreateHiddenWindows()
{
    for (QObject *component : DesignBuilder::components(this)) {
        // only native widgets have a window of their own
        auto *widget = qobject_cast<QWidget *>(component);
        if (widget && widget->testAttribute(Qt::WA_NativeWindow) && (!widget->isEnabled() || widget->isHidden()))
            widget->winId();
    }
}

void TqvDesignedHost::DockDesignTools()
{
    MainWindowLink *mainWindow = MainWindowLink::current();
    if (!mainWindow)
        return;
    mainWindow->HideRunTimeTools();
    DesignTools *tools = DesignTools::instance();
    QWidget *top = mainWindow->toolWindowTop();
    if (!top->property(UndockedHeightProperty).isValid()) {
        // The user sizes the palette at the splitter below it: low, it shows
        // its strip of pages, taller its list of entries with their filter.
        top->setProperty(UndockedHeightProperty, top->height());
        top->setMinimumHeight(qMin(top->height(), PaletteStripHeight));
        top->setMaximumHeight(QWIDGETSIZE_MAX);
        if (auto *dock = qobject_cast<QDockWidget *>(top->parentWidget()))
            mainWindow->mainWindow()->resizeDocks({dock}, {qMax(top->height(), PaletteDockHeight)}, Qt::Vertical);
    }
    dockInto(tools->paletteWindow(), top);
    dockInto(tools->inspectorWindow(), mainWindow->rightToolArea());
    dockInto(tools->codeEditor(), mainWindow->leftToolArea());
}

void TqvDesignedHost::UndockDesignTools()
{
    DesignTools *tools = DesignTools::instance();
    // The code editor leaves too: the main window may go before the tools.
    for (QWidget *tool : {tools->paletteWindow(), tools->inspectorWindow(), static_cast<QWidget *>(tools->codeEditor())})
        undock(tool);
    MainWindowLink *mainWindow = MainWindowLink::current();
    if (!mainWindow)
        return;
    QWidget *top = mainWindow->toolWindowTop();
    if (const QVariant height = top->property(UndockedHeightProperty); height.isValid()) {
        top->setFixedHeight(height.toInt());
        top->setProperty(UndockedHeightProperty, QVariant());
    }
    mainWindow->ShowRunTimeTools();
}

void TqvDesignedHost::ReleaseAfterClose()
{
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        mainWindow->RemoveFromScripts(this, objectName());
    else
        releaseWhenIdle();
}
