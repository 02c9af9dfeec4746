#pragma once
// Scripts the runtime generator for a test: draws are answered from a list (0 once it runs out), and
// every request is recorded with its range.
#include "shell/RandomUnit.h"

#include <deque>
#include <vector>

class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> answers = {}) {
        State().answers.assign(answers.begin(), answers.end());
        State().ranges.clear();
        RandomScript = &Draw;
    }
    ~ScriptedRandom() { RandomScript = nullptr; }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    const std::vector<int>& Ranges() const { return State().ranges; }

private:
    struct Script {
        std::deque<int> answers;
        std::vector<int> ranges;
    };
    static Script& State() {
        static Script s;
        return s;
    }
    static int Draw(int n) {
        State().ranges.push_back(n);
        if (State().answers.empty()) return 0;
        const int v = State().answers.front();
        State().answers.pop_front();
        return v;
    }
};
