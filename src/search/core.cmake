# Core sources of search/ (no Qt here).
target_sources(kalmcore PRIVATE
    search/http_reply.cpp
    search/update_reply.cpp
    search/wildcard.cpp
)
