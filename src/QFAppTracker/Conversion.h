#pragma once

#include "Platform/Core/Result.h"
#include "QFAppTracker/QFAppTracker.h"

#include <QJsonObject>

// How the answers of the attribution sources become one conversion. They all arrive on the main thread.

/// Takes the attribution SDK's answers.
class QFAttributionManager {
public:
    static QFAttributionManager& shared();

    void handleConversionData(const Result<QJsonObject>& data);

    /// Every hand-over passes this one object.
    QFAppTrackerConversionModel conversionModel;
};

/// Waits for the sources, and hands the conversion over.
class QFAdsTrackerManager {
public:
    static QFAdsTrackerManager& shared();

    void enterSource() { ++m_enterCount; }
    /// The last source to finish completes the wait. From then on each answer hands over again.
    void sourceFinished();
    bool conversionCompleted() const { return m_conversionCompleted; }

    QFAppTracker::ConversionCallback conversionCallback;

private:
    void deliverConversion();

    int m_enterCount = 0;
    bool m_conversionCompleted = false;
};

namespace QFAppTracker {

/// Stores the search-ads answer with our own tracker, and reports it as a usage event.
void handleSearchAdsAttribution(const Result<QJsonObject>& details);

} // namespace QFAppTracker
