// Saving and loading a graph of linked objects through a memory stream. Each
// object refers to the one written before it, so every write also looks up an
// object already in the stream's table and every read resolves a
// back-reference. The cost per object must not grow with the stream's size:
// 10,000 objects should take about ten times as long as 1,000.

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_Initializer.h"
#include "Core_MemoryFile.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

namespace
{
class LinkedObject : public Core::Object
{
    LUMORA_DECLARE_CLASS(LinkedObject)
public:
    int32_t value = 0;
    Core::SmartPointer<Core::Object> previous;

    void Save(Core::File* file) override
    {
        file->WriteValue(value);
        file->WriteObject(previous);
    }
    void Load(Core::File* file) override
    {
        file->ReadValue(value);
        Core::ReadObjectRef(*file, previous);
    }
};

using ObjectList = std::vector<Core::SmartPointer<Core::Object>>;

ObjectList MakeChain(int64_t count)
{
    ObjectList objects;
    objects.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
    {
        Core::SmartPointer<LinkedObject> object = LUMORA_NEW LinkedObject;
        object->value = int32_t(i);
        object->previous = objects.empty() ? nullptr : objects.back();
        objects.push_back(object);
    }
    return objects;
}

void Unlink(ObjectList& objects)
{
    // The chain is released front to back, so no release recurses deeply.
    for (auto& object : objects)
        static_cast<LinkedObject*>(object.Get())->previous = nullptr;
}

void SaveLinkedObjects(benchmark::State& state)
{
    ObjectList objects = MakeChain(state.range(0));
    for (auto _ : state)
    {
        Core::MemoryFile file;
        Core::StreamWriteObjectVector(file, objects);
        benchmark::DoNotOptimize(file.GetData());
    }
    state.SetComplexityN(state.range(0));
    Unlink(objects);
}

void LoadLinkedObjects(benchmark::State& state)
{
    ObjectList objects = MakeChain(state.range(0));
    Core::MemoryFile saved;
    Core::StreamWriteObjectVector(saved, objects);
    Unlink(objects);
    for (auto _ : state)
    {
        Core::MemoryFile file(saved.GetData(), saved.GetSize());
        ObjectList read;
        Core::StreamReadObjectVector(file, read);
        if (file.HasError() || int64_t(read.size()) != state.range(0))
            state.SkipWithError("stream did not read back");
        state.PauseTiming();
        Unlink(read);
        read.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(SaveLinkedObjects)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(LoadLinkedObjects)->Arg(1000)->Arg(10000)->Complexity();
} // namespace

LUMORA_IMPLEMENT_CLASS(LinkedObject, "StreamBench::LinkedObject")

int main(int argc, char** argv)
{
    Core::Initializer core;
    // Keep freed stream buffers in the heap between iterations: otherwise
    // every large buffer is a fresh mapping, and the first-touch page faults
    // (very costly under virtualisation) swamp what is being measured.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
