#pragma once

#include <QObject>
#include <QString>

// A run-time designer placed in a design as a non-visual component: it keeps
// the designer's settings with the design (so designs made with one stream
// and load) and hands them to a designer of the window.
class DesignerComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ShowInspector MEMBER m_showInspector)
    Q_PROPERTY(bool ShowComponentCaptions MEMBER m_showComponentCaptions)
    Q_PROPERTY(bool SnapToGrid MEMBER m_snapToGrid)
    Q_PROPERTY(bool RecreateWindows MEMBER m_recreateWindows)
    Q_PROPERTY(bool ShowHints MEMBER m_showHints)
    Q_PROPERTY(bool ShowAlignPalette MEMBER m_showAlignPalette)
    Q_PROPERTY(bool Stored MEMBER m_stored)
    Q_PROPERTY(bool StoreChanges MEMBER m_storeChanges)
    Q_PROPERTY(bool ToolsOnTop MEMBER m_toolsOnTop)
    Q_PROPERTY(QString ScriptLanguage MEMBER m_scriptLanguage)
    Q_PROPERTY(QString ChangesKey MEMBER m_changesKey)
    Q_PROPERTY(bool PaletteCustomizable MEMBER m_paletteCustomizable)
    Q_PROPERTY(bool NamesReadOnly MEMBER m_namesReadOnly)
    Q_PROPERTY(bool InspectorHidesEvents MEMBER m_inspectorHidesEvents)
public:
    explicit DesignerComponent(QObject *parent = nullptr);

    // Gives a designer these settings (every one the designer has of the same name).
    Q_INVOKABLE void applyTo(QObject *designer) const;

private:
    bool m_showInspector = true;
    bool m_showComponentCaptions = false;
    bool m_snapToGrid = true;
    bool m_recreateWindows = false;
    bool m_showHints = true;
    bool m_showAlignPalette = false;
    bool m_stored = true;
    bool m_storeChanges = true;
    bool m_toolsOnTop = true;
    QString m_scriptLanguage = QStringLiteral("VBScript");
    QString m_changesKey;
    bool m_paletteCustomizable = true;
    bool m_namesReadOnly = false;
    bool m_inspectorHidesEvents = false;
};
