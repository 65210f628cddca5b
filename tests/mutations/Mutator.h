#pragma once

#include <QImage>
#include <QJsonValue>
#include <QRandomGenerator>

#include <functional>

/// Damages sound input, in the same way for the same seed.
class Mutator {
public:
    explicit Mutator(quint32 seed) : m_random(seed) {}

    int below(qsizetype limit) { return int(m_random.bounded(qint64(limit))); }
    bool oneIn(int count) { return below(count) == 0; }
    auto oneOf(const auto& choices) { return choices[below(std::ssize(choices))]; }

    /// Cuts, repeats or overwrites a few places.
    QByteArray bytes(QByteArray data);
    /// Drops, repeats or replaces one value, at any depth. The top level keeps its kind.
    QJsonValue json(const QJsonValue& value);
    /// Mostly by its structure, if it has one.
    QByteArray jsonText(const QByteArray& text);
    /// Damaged, or sound but of an odd shape or kind.
    QByteArray pictureFile(const QByteArray& file);
    /// None of them names another machine.
    QString oddText();

    /// What has been done so far, for the message of a failure.
    std::string history() const { return m_history.join("; ").toStdString(); }

private:
    QJsonValue changed(const QJsonValue& value, int& valuesToSkip, const QString& path);
    QJsonValue replacement(const QJsonValue& value);
    QJsonValue oddNumber();
    QImage oddPicture();

    QRandomGenerator m_random;
    QStringList m_history;
};

/// Calls `round` with `count` mutators, up to the first failure. For a long run, `$MATTECRAFT_MUTATIONS` multiplies the
/// count and `$MATTECRAFT_MUTATION_SEED` is the first seed; each seed is then printed, to tell which one crashed.
void forEachMutator(int count, const std::function<void(Mutator&)>& round);
