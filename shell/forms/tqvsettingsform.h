#pragma once

#include "tqvdesignedhost.h"

#include <memory>

class ComponentChangesStore;
class TqvDesignerSettings;

// The settings window: a small hidden window that holds the program's
// settings component, DefaultSettings, for the whole run. The settings are
// edited by designing this window (the window then stands in the main
// window's workspace with DefaultSettings in the inspector); ending the design
// stores them in the design store under "DefaultSettings", from where every
// start loads them again.
class TqvSettingsForm : public TqvDesignedHost
{
    Q_OBJECT
public:
    // The design-store value of the settings.
    static constexpr const char *SettingsValueName = "DefaultSettings";
    static constexpr const char *LoadErrorText =
        "There are errors in your settings. You may need to reset the design for the DefaultSettings component.";

    explicit TqvSettingsForm(QWidget *parent = nullptr);
    ~TqvSettingsForm() override;

    TqvDesignerSettings *DefaultSettings() const { return m_defaultSettings; }
    // True while the settings are being edited.
    bool designing() const { return FDesigning; }

    // (Re)loads DefaultSettings from the design store; a failure is shown and
    // the settings keep the values they then hold.
    Q_INVOKABLE void LoadSettings();
    Q_INVOKABLE void BeginDesign() override;
    Q_INVOKABLE void EndDesign() override;

    // Stores the edited settings (the designer's save event).
    void FFormDesignerSaveChanges(bool *Processed);

protected:
    // A close is refused: the window only leaves the other forms' scripts.
    void closeHandling() override;
    void AddScriptObjects() override;
    void SetupLimits() override;
    bool AllowEditProperty(QObject *Instance, const QString &PropertyName) override;
    void FFormDesignerLoadChanges(bool *Processed) override;

private:
    void FormCreate();
    // Back to a hidden window of its own, out of the workspace.
    void makeNormalForm();

    TqvDesignerSettings *m_defaultSettings;
    std::unique_ptr<ComponentChangesStore> FChanges;
    bool FDesigning = false;
};

// The settings window of the run (made once at start-up, after the main window).
extern TqvSettingsForm *qvSettingsForm;
