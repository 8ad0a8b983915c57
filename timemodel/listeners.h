#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The listeners of a model: each added one gets an id to remove it by. A listener may add or
// remove listeners while it is told; one removed meanwhile is not told.
template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener)
    {
        m_listeners.emplace_back(++m_nNextId, std::move(listener));
        return m_nNextId;
    }
    void Remove(int nId)
    {
        std::erase_if(m_listeners, [nId](const auto& entry) { return entry.first == nId; });
    }
    void Tell(Args... args) const
    {
        const std::vector<std::pair<int, Listener>> listeners = m_listeners;
        for (const auto& [nId, listener] : listeners) {
            const bool bStillThere = std::any_of(m_listeners.begin(), m_listeners.end(),
                                                 [nId = nId](const auto& entry) { return entry.first == nId; });
            if (bStillThere && listener)
                listener(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nNextId = 0;
};
