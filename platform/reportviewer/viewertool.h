#pragma once

#include <QObject>
#include <QString>

// One tool of the viewer's tool bar. The viewer's own tools carry a command;
// tools a host adds carry none and only raise the viewer's ToolClick.
class ViewerTool : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(int Visible READ visible WRITE setVisible)
    Q_PROPERTY(int Style READ style WRITE setStyle)

public:
    enum Command {
        NoCommand,
        TableOfContents,
        Print,
        ExportPdf,
        ZoomOut,
        ZoomIn,
        FitWidth,
        WholePage,
        FirstPage,
        PreviousPage,
        NextPage,
        LastPage,
        Back,
        Forward,
    };
    Q_ENUM(Command)

    // Style values: a push button, or a separator line.
    enum { ButtonStyle = 0, SeparatorStyle = 2 };

    explicit ViewerTool(const QString &caption, Command command = NoCommand, QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // 0 takes the tool out of use; any other value puts it back.
    int enabled() const { return m_enabled; }
    void setEnabled(int enabled);
    // 0 hides the tool.
    int visible() const { return m_visible; }
    void setVisible(int visible);
    int style() const { return m_style; }
    void setStyle(int style);

    Command command() const { return m_command; }
    bool isSeparator() const { return m_style == SeparatorStyle; }
    bool isUsable() const { return m_enabled != 0 && m_visible != 0 && !isSeparator(); }

signals:
    void changed();

private:
    QString m_caption;
    Command m_command;
    int m_enabled = 1;
    int m_visible = 1;
    int m_style = ButtonStyle;
};
