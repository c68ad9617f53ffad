// Counts the features of a layer file.
#include "layer_features.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <mutex>

// Opens a file read-only as a GDAL vector dataset and adds up the features of its layers. Drivers
// must be registered before the first open, which call_once does once even among threads.
std::optional<std::uint64_t> CountLayerFeatures(const std::string &path)
{
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    const std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset)
        return std::nullopt;
    std::uint64_t count = 0;
    for (OGRLayer *layer : dataset->GetLayers()) {
        // TRUE demands a count even if the layer must be read through. A negative one voids the
        // whole sum.
        const GIntBig features = layer->GetFeatureCount(TRUE);
        if (features < 0)
            return std::nullopt;
        count += static_cast<std::uint64_t>(features);
    }
    return count;
}
