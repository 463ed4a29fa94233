# The document edit screen and the product finder.
target_sources(tradingscreens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tedit_fill.h
    ${CMAKE_CURRENT_LIST_DIR}/tedit_fill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tfind_product_code.h
    ${CMAKE_CURRENT_LIST_DIR}/tfind_product_code.cpp
)
