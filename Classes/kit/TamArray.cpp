// The ordered arrays of shared objects.
#include "kit/TamArray.h"

using engine::Ref;

// Keeps shared references in order; appending a null does nothing, and an index out of range reads
// as null, so callers test the result.
Ref<TamArray> TamArray::create() { return Ref<TamArray>(new TamArray()); }

void TamArray::setObject(Ref<engine::RefCounted> object) {
    if (object) objects_.push_back(std::move(object));
}

engine::RefCounted* TamArray::fetchObject(int index) const {
    if (index < 0 || index >= fetchObjectCount()) return nullptr;
    return objects_[size_t(index)].get();
}
