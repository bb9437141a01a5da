#pragma once

#include "tdatasource.h"
#include "twwnavbutton.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QDialog;
class TwwDBNavigator;
class TwwRecordViewPanel;

// The record-view dialog: the current row of a data source in a modal
// window, one labelled editor per field-list line, a navigator at the top,
// OK and Cancel. OK posts a pending change (a refused post keeps the
// window open with the database's message); Cancel cancels it.
class TwwRecordViewDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)
    Q_PROPERTY(QStringList ControlType READ controlType WRITE setControlType)
    Q_PROPERTY(NavButtons NavigatorButtons READ navigatorButtons WRITE setNavigatorButtons)
    Q_PROPERTY(bool NavigatorFlat READ navigatorFlat WRITE setNavigatorFlat)
    Q_PROPERTY(int FormLeft READ formLeft WRITE setFormLeft)
    Q_PROPERTY(int FormTop READ formTop WRITE setFormTop)

public:
    enum NavButton {
        nbFirst = 0x1,
        nbPrior = 0x2,
        nbNext = 0x4,
        nbLast = 0x8,
        nbInsert = 0x10,
        nbDelete = 0x20,
        nbEdit = 0x40,
        nbPost = 0x80,
        nbCancel = 0x100,
        nbPriorPage = 0x200,
        nbNextPage = 0x400,
        nbSaveBookmark = 0x800,
        nbRestoreBookmark = 0x1000,
        nbLocate = 0x2000,
        nbRefresh = 0x4000,
        nbFilter = 0x8000,
    };
    Q_DECLARE_FLAGS(NavButtons, NavButton)
    Q_FLAG(NavButtons)

    using InitDialog = std::function<void(QDialog &)>;

    explicit TwwRecordViewDialog(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source) { m_source = source; }
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines) { m_selected = lines; }
    QStringList controlType() const { return m_controlType; }
    void setControlType(const QStringList &lines) { m_controlType = lines; }
    NavButtons navigatorButtons() const { return m_buttons; }
    void setNavigatorButtons(NavButtons buttons) { m_buttons = buttons; }
    bool navigatorFlat() const { return m_flat; }
    void setNavigatorFlat(bool on) { m_flat = on; }
    // 0, 0: centred on the screen.
    int formLeft() const { return m_left; }
    void setFormLeft(int x) { m_left = x; }
    int formTop() const { return m_top; }
    void setFormTop(int y) { m_top = y; }

    // The host's init-dialog event, run when the window opens (nullptr clears).
    void setOnInitDialog(InitDialog handler) { m_onInitDialog = std::move(handler); }

    // The navigator styles of the buttons chosen, in the bar's order.
    QList<TwwNavButton::Style> navigatorStyles() const;
    // Runs the dialog modally; true when closed with OK.
    bool execute();

signals:
    void initDialog(QDialog *dialog);

private:
    QPointer<TDataSource> m_source;
    QString m_caption = QStringLiteral("Record View");
    QStringList m_selected;
    QStringList m_controlType;
    NavButtons m_buttons;
    InitDialog m_onInitDialog;
    int m_left = 0;
    int m_top = 0;
    bool m_flat = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TwwRecordViewDialog::NavButtons)
