#pragma once

#include "platform/ui/kernel/View.h"

#include <QString>

// The views a collection view places: every element is a reusable view;
// items are cells, with a content view and the highlighted and selected
// states. Subclasses lay out in layoutSubviews() (called on every resize and
// whenever the collection view hands the view out again) and put their
// views back to a clean state in prepareForReuse().
namespace platform {

struct CollectionViewLayoutAttributes;

class CollectionReusableView : public View {
    Q_OBJECT
public:
    explicit CollectionReusableView(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes&) {}
    virtual void layoutSubviews() {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CollectionView;
    QString m_reuseIdentifier;
};

class CollectionViewCell : public CollectionReusableView {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    View* contentView() const { return m_contentView; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    View* m_contentView = nullptr;
    bool m_highlighted = false;
    bool m_selected = false;
};

} // namespace platform
