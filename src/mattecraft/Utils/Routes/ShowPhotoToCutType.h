#pragma once

#include "mattecraft/Utils/Media/QFMediaModel.h"
#include "mattecraft/Utils/Routes/QFIDPhotoModel.h"

#include <memory>

/// What a picked photo is for. It converts from, and compares with, its kinds: `type == ShowPhotoToCutType::clear`.
struct ShowPhotoToCutType {
    enum Kind {
        idCard,
        mosaic,
        people,
        object,
        mutilPeople,
        mutilObject,
        stamp,
        clear,
        whiteBackground,
        mutilWhiteBackground,
        removeBackground,
        mutilremoveBackground,
        consultAddPicture,
    };

    ShowPhotoToCutType(Kind kind = people)
        : kind(kind), model(kind == mosaic ? std::make_shared<QFMediaModel>() : nullptr)
    {
    }
    /// An ID photo of that standard.
    ShowPhotoToCutType(QFIDPhotoModel standard) : kind(idCard), standard(std::move(standard)) {}

    bool operator==(Kind other) const { return kind == other; }

    Kind kind;
    /// For `idCard`.
    QFIDPhotoModel standard;
    /// For `mosaic`: the record that the picker fills and hands on. It starts out empty.
    std::shared_ptr<QFMediaModel> model;
};
