#pragma once

#include <QIcon>
#include <QToolButton>

// One button of a data navigator: its style (what it does), hint and
// glyph. A custom-style button does nothing of its own: the host answers
// its click.
class TwwNavButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(Style Style READ style WRITE setStyle)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(QIcon Glyph READ glyph WRITE setGlyph)

public:
    enum Style {
        nbsFirst,
        nbsPriorPage,
        nbsPrior,
        nbsNext,
        nbsNextPage,
        nbsLast,
        nbsInsert,
        nbsDelete,
        nbsEdit,
        nbsPost,
        nbsCancel,
        nbsRefresh,
        nbsFilterDialog,
        nbsLocateDialog,
        nbsSaveBookmark,
        nbsRestoreBookmark,
        nbsRecordViewDialog,
        nbsCustom,
    };
    Q_ENUM(Style)

    explicit TwwNavButton(QWidget *parent = nullptr);

    Style style() const { return m_style; }
    // Gives the button the style's hint and glyph.
    void setStyle(Style style);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    // Whether the hint shows as the button's tool tip.
    void setHintShown(bool on);
    QIcon glyph() const { return icon(); }
    void setGlyph(const QIcon &glyph) { setIcon(glyph); }

    // The name part of a style ("First", "PriorPage", ... "Custom").
    static QString styleName(Style style);
    static QString defaultHint(Style style);
    static QIcon defaultGlyph(Style style);
    // Buttons that move repeat while held.
    static bool repeats(Style style);

private:
    Style m_style = nbsCustom;
    QString m_hint;
    bool m_hintShown = true;
};
