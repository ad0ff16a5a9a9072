#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

#include <QColor>
#include <QString>

namespace platform {
class Button;
class ImageView;
class Label;
}

// An icon over its title, as the menu grids show their entries. The grey
// marks a pressed cell and the one the reorderable layout holds as edited;
// the corner mark is a resource picture named by the entry.
class KXCardCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit KXCardCell(QWidget* parent = nullptr);

    static QColor selectedColor() { return QColor(235, 235, 241); }

    platform::ImageView* ddCardImageView() const { return m_ddCardImageView; }
    platform::Label* ddCardTitleLabel() const { return m_ddCardTitleLabel; }
    platform::ImageView* submitStateImageView() const { return m_submitStateImageView; }
    // The layout attaches its delete action here; no screen ever shows it.
    Q_INVOKABLE QWidget* deleteItemButton() const;
    platform::Button* deleteButton() const { return m_deleteItemButton; }

    bool edited() const { return m_edited; }
    Q_INVOKABLE void setEdited(bool edited);
    QString submitState() const { return m_submitState; }
    void setSubmitState(const QString& state);

    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    platform::ImageView* m_ddCardImageView = nullptr;
    platform::Label* m_ddCardTitleLabel = nullptr;
    platform::Button* m_deleteItemButton = nullptr;
    platform::ImageView* m_submitStateImageView = nullptr;
    bool m_edited = false;
    QString m_submitState;
};
