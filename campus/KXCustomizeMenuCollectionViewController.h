#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QVariantList>

// The screen where the student chooses the home's shortcuts among all applications.
// For now it holds its deck; the grid comes later.
class KXCustomizeMenuCollectionViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList deck READ deck WRITE setDeck)
public:
    explicit KXCustomizeMenuCollectionViewController(QObject* parent = nullptr);
    QVariantList deck() const { return m_deck; }
    void setDeck(const QVariantList& deck) { m_deck = deck; }

protected:
    void viewDidLoad() override;

private:
    QVariantList m_deck;
};
