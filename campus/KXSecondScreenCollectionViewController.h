#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QVariantList>

// A second-level menu grid: the entries under one menu of the home.
// For now it holds its deck; the grid comes later.
class KXSecondScreenCollectionViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList deck READ deck WRITE setDeck)
public:
    explicit KXSecondScreenCollectionViewController(QObject* parent = nullptr);
    QVariantList deck() const { return m_deck; }
    void setDeck(const QVariantList& deck) { m_deck = deck; }

protected:
    void viewDidLoad() override;

private:
    QVariantList m_deck;
};
