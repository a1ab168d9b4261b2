#pragma once
// Console output of Google Benchmark, plus the real and the CPU time per iteration of each benchmark (the
// median of its repetitions when there are several), so that main() can print the ratio of two benchmarks of
// the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

// The command line with interleaved repetitions added unless given: both benchmarks of a pair then see the
// same load of a shared machine, and the median of the repetitions is compared.
inline std::vector<char*> WithRepetitions(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) {
        args.push_back(repetitions);
        args.push_back(interleaving);
        args.push_back(aggregates);
    }
    return args;
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0) {
                m_seconds[name] = run.real_accumulated_time / double(run.iterations);
                m_cpuSeconds[name] = run.cpu_accumulated_time / double(run.iterations);
                m_median.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_median.count(name)) {
                m_seconds[name] = run.real_accumulated_time / double(run.iterations);
                m_cpuSeconds[name] = run.cpu_accumulated_time / double(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    enum class Clock
    {
        Real,
        Cpu, // CPU time of the benchmark's thread: what the work costs, without waits for the disk
    };

    // Prints "name / base = ratio (limit x)" and answers whether the ratio is within the limit.
    bool PrintRatio(const std::string& name, const std::string& base, double limit, Clock clock = Clock::Real) const
    {
        const std::map<std::string, double>& seconds = clock == Clock::Cpu ? m_cpuSeconds : m_seconds;
        const auto a = seconds.find(name);
        const auto b = seconds.find(base);
        if (a == seconds.end() || b == seconds.end() || b->second <= 0) {
            std::printf("ratio %s / %s: not measured\n", name.c_str(), base.c_str());
            return false;
        }
        const double ratio = a->second / b->second;
        std::printf("ratio %s / %s = %.3f ms / %.3f ms%s = %.2f (limit %.2f): %s\n", name.c_str(), base.c_str(),
                    a->second * 1e3, b->second * 1e3, clock == Clock::Cpu ? " CPU" : "", ratio, limit,
                    ratio <= limit ? "ok" : "TOO SLOW");
        return ratio <= limit;
    }

    // As PrintRatio by wall time, with the CPU time per iteration of this process's benchmark thread printed
    // beside each wall time: "name / base = 1.234 ms (CPU 0.456 ms) / 1.100 ms (CPU 0.321 ms) = 1.12 (limit
    // 1.15): ok". The CPU times show whether a slower run spends its time working or waiting.
    bool PrintRatioWithCpu(const std::string& name, const std::string& base, double limit) const
    {
        const auto a = m_seconds.find(name);
        const auto b = m_seconds.find(base);
        if (a == m_seconds.end() || b == m_seconds.end() || b->second <= 0) {
            std::printf("ratio %s / %s: not measured\n", name.c_str(), base.c_str());
            return false;
        }
        const double ratio = a->second / b->second;
        std::printf("ratio %s / %s = %.3f ms (CPU %.3f ms) / %.3f ms (CPU %.3f ms) = %.2f (limit %.2f): %s\n",
                    name.c_str(), base.c_str(), a->second * 1e3, CpuSeconds(name) * 1e3, b->second * 1e3,
                    CpuSeconds(base) * 1e3, ratio, limit, ratio <= limit ? "ok" : "TOO SLOW");
        return ratio <= limit;
    }

    // CPU seconds of one iteration, or a negative number when the benchmark did not run.
    double CpuSeconds(const std::string& name) const
    {
        const auto it = m_cpuSeconds.find(name);
        return it == m_cpuSeconds.end() ? -1.0 : it->second;
    }

    // Prints "name = t ms (limit l ms)" and answers whether one iteration took no longer than the limit.
    bool PrintTime(const std::string& name, double limitSeconds) const
    {
        const auto it = m_seconds.find(name);
        if (it == m_seconds.end()) {
            std::printf("time %s: not measured\n", name.c_str());
            return false;
        }
        const bool within = it->second <= limitSeconds;
        std::printf("time %s = %.3f ms (limit %.1f ms): %s\n", name.c_str(), it->second * 1e3, limitSeconds * 1e3,
                    within ? "ok" : "TOO SLOW");
        return within;
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_cpuSeconds;
    std::set<std::string> m_median;
};
