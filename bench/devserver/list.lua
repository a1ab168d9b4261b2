-- wrk script for run-list-bench.sh: checks every reply to the "list" request.
-- Arguments (after "--"): the expected start of the reply and its expected length in bytes.

local threads = {}

function setup(thread)
    table.insert(threads, thread)
end

function init(args)
    expected_prefix = args[1]
    expected_length = tonumber(args[2])
    good = 0
    bad = 0
end

function response(status, headers, body)
    if status == 200 and #body == expected_length and body:sub(1, #expected_prefix) == expected_prefix then
        good = good + 1
    else
        bad = bad + 1
    end
end

function done(summary, latency, requests)
    local good_total, bad_total = 0, 0
    for _, thread in ipairs(threads) do
        good_total = good_total + thread:get("good")
        bad_total = bad_total + thread:get("bad")
    end
    local e = summary.errors
    io.write("---- list benchmark ----\n")
    io.write(string.format("requests: %d in %.1f s (%.0f per second)\n", summary.requests,
        summary.duration / 1e6, summary.requests / (summary.duration / 1e6)))
    io.write(string.format("latency: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        latency:percentile(50) / 1000, latency:percentile(90) / 1000, latency:percentile(99) / 1000,
        latency.max / 1000))
    io.write(string.format("replies checked: %d complete lists, %d wrong\n", good_total, bad_total))
    io.write(string.format("socket errors: connect %d, read %d, write %d, timeout %d; HTTP errors: %d\n",
        e.connect, e.read, e.write, e.timeout, e.status))
end
