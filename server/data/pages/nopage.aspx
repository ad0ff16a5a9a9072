<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>暂无页面</title>
<link rel="stylesheet" href="campus.css"></head>
<body>
<header><h1>暂无页面</h1><p>示范大学 · 校园信息服务</p></header>
<section><p id="nopage">该应用暂未开放</p></section>
</body>
</html>
