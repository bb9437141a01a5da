#include "tqvsettingsform.h"

#include "componentchangesstore.h"
#include "componentregistry.h"
#include "designlimits.h"
#include "formdesigner.h"
#include "mainwindowlink.h"
#include "messageservice.h"
#include "qvsettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesignerFormWindowInterface>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

TqvSettingsForm *qvSettingsForm = nullptr;

namespace {
constexpr QSize ClientSize(192, 73);
constexpr QRect DesignGeometry(0, 0, 200, 100);
// The caption of the settings window while it is edited: the command's.
constexpr const char *SettingsCaption = "Settings";
const Qt::WindowFlags NormalFlags = Qt::Window | Qt::FramelessWindowHint;

QString messageTitle()
{
    MainWindowLink *mainWindow = MainWindowLink::current();
    return mainWindow ? mainWindow->caption() : QStringLiteral("Quorvia");
}

// The main window itself; nullptr when there is none.
QMainWindow *currentMainWindow()
{
    MainWindowLink *mainWindow = MainWindowLink::current();
    return mainWindow ? mainWindow->mainWindow() : nullptr;
}
} // namespace

TqvSettingsForm::TqvSettingsForm(QWidget *parent)
    : TqvDesignedHost(parent)
    , m_defaultSettings(nullptr)
{
    setObjectName(QStringLiteral("qvSettingsForm"));
    setWindowFlags(NormalFlags);
    setFixedSize(ClientSize);
    // the settings component is a designed (non-visual) component of this window
    TqvDesignerSettings::Register();
    m_defaultSettings = new TqvDesignerSettings(this);
    m_defaultSettings->setObjectName(QString::fromLatin1(SettingsValueName));
    TqvDesignerSettings::setCurrent(m_defaultSettings);
    if (QMainWindow *mainForm = currentMainWindow())
        move(mainForm->geometry().center() - rect().center());

    connect(FFormDesigner(), &FormDesigner::saveChanges, this, &TqvSettingsForm::FFormDesignerSaveChanges);
    FormCreate();
}

TqvSettingsForm::~TqvSettingsForm()
{
    if (TqvDesignerSettings::current() == m_defaultSettings)
        TqvDesignerSettings::setCurrent(nullptr);
    if (qvSettingsForm == this)
        qvSettingsForm = nullptr;
}

void TqvSettingsForm::FormCreate()
{
    FDesigning = false;
    if (QMainWindow *mainForm = currentMainWindow()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, mainForm->palette().color(QPalette::Window));
        setPalette(p);
    }
    SetupDesigner();
    // designing the settings: the inspector without events, names fixed, a
    // palette that offers only the items defined for it (none) and cannot be
    // customised
    FormDesigner *designer = FFormDesigner();
    designer->setProperty("InspectorHidesEvents", true);
    designer->setProperty("NamesReadOnly", true);
    designer->setProperty("PaletteCustomizable", false);
    designer->setProperty("PaletteOwnItemsOnly", true);
    designer->setProperty("PaletteItems", QStringList());
    designer->setShowComponentCaptions(true);
    FChanges = std::make_unique<ComponentChangesStore>(m_defaultSettings, QString::fromLatin1(SettingsValueName));
    LoadSettings();
}

void TqvSettingsForm::SetupLimits()
{
    // everything but deleting the settings
    FFormDesigner()->setLimits(QString::fromLatin1(SettingsValueName),
                               AllDesignLimits & ~DesignLimits(DesignLimit::Delete));
}

void TqvSettingsForm::AddScriptObjects()
{
    addScriptObject(QStringLiteral("Application"), qApp);
    MainWindowLink *mainWindow = MainWindowLink::current();
    addScriptObject(QStringLiteral("qvMainForm"), currentMainWindow());
    if (!mainWindow)
        return;
    const QList<QMdiSubWindow *> windows = mainWindow->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        // designed data forms and registration windows
        auto *other = qobject_cast<TqvDesignedHost *>(windows.at(i)->widget());
        if (!other || other == this || qobject_cast<TqvSettingsForm *>(other))
            continue;
        const QString name = other->objectName();
        if (name.isEmpty() || name == QLatin1String("InfoForm"))
            continue;
        addScriptObject(name, other);
    }
}

void TqvSettingsForm::LoadSettings()
{
    QString error;
    if (!FChanges->load(&error))
        MessageService::show(messageTitle(), QString::fromLatin1(LoadErrorText), MessageService::Stop);
}

bool TqvSettingsForm::AllowEditProperty(QObject *Instance, const QString &PropertyName)
{
    if (Instance != this)
        return true;
    return PropertyName != QLatin1String("OnClose") && PropertyName != QLatin1String("OnCreate")
           && PropertyName != QLatin1String("OnDestroy");
}

void TqvSettingsForm::FFormDesignerLoadChanges(bool *Processed)
{
    // the settings are loaded by LoadSettings
    makeNormalForm();
    *Processed = true;
}

void TqvSettingsForm::FFormDesignerSaveChanges(bool *Processed)
{
    QString error;
    if (!FChanges->save(&error))
        MessageService::show(messageTitle(), error, MessageService::Stop);
    *Processed = true;
}

void TqvSettingsForm::BeginDesign()
{
    MainWindowLink *mainWindow = MainWindowLink::current();
    if (mainWindow && !qobject_cast<QMdiSubWindow *>(parentWidget())) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QMdiSubWindow *window = mainWindow->addChild(this);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // the frame is named after the command (the form itself has no caption)
        window->setWindowTitle(QString::fromLatin1(SettingsCaption));
        show();
        window->show();
        window->setGeometry(DesignGeometry); // the child's outer bounds

    }
    FDesigning = true;
    TqvDesignedHost::BeginDesign();
    // the settings component shows in the inspector
    if (QDesignerFormWindowInterface *fw = FFormDesigner()->formWindow()) {
        for (QWidget *w : fw->mainContainer()->findChildren<QWidget *>(QString::fromLatin1(SettingsValueName)))
            if (fw->isManaged(w)) {
                fw->clearSelection(false);
                fw->selectWidget(w, true);
            }
    }
}

void TqvSettingsForm::EndDesign()
{
    FDesigning = false;
    TqvDesignedHost::EndDesign(); // stores the settings
    makeNormalForm();
}

void TqvSettingsForm::makeNormalForm()
{
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (window) {
        // out of the workspace; its frame goes once this call is over
        if (QMdiArea *area = window->mdiArea())
            area->removeSubWindow(window);
        window->hide();
        window->deleteLater();
    }
    if (window || !isWindow()) {
        QMainWindow *mainForm = currentMainWindow();
        setParent(mainForm, NormalFlags);
        setFixedSize(ClientSize);
        if (mainForm)
            move(mainForm->geometry().center() - rect().center());
    }
    hide();
}

void TqvSettingsForm::closeHandling()
{
    // the settings window lives for the whole run: a close is refused; while
    // the settings are edited it ends the editing, which stores them
    CloseQuery();
    // out of the other designed windows' scripts; the main window's removal
    // leaves the settings window itself alive
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        mainWindow->RemoveFromScripts(this, objectName());
}
